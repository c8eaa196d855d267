// Deliverables start from this empty unit; their modules bring the code.
