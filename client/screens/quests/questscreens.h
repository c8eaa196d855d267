#pragma once
// The quest screens' registrations: the completion notices behind the
// quest message seam, the quest window behind the main bar's quest button,
// the time-based reward popups and the tutorial screen.
void RegisterQuestScreens();
