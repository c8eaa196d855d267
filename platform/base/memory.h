#pragma once
// Memory hints.
#include <cstddef>

namespace platform {

// Backs the whole pages inside [p, p + n) with memory now, ready to be
// written: a large buffer about to be filled then takes no page fault per
// page (costly where faults are slow, and they contend when several
// threads fill one buffer). A hint only: failure (an older system) leaves
// the pages to be faulted in on first write.
void PopulateForWrite(void* p, std::size_t n) noexcept;

} // namespace platform
