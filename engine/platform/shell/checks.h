#pragma once
// The start-up checks of desktop depth, DirectX generation, processor,
// memory and device, which end the process with a system text when the
// machine cannot run the engine.

bool SHELL_checkSystem();
void SHELL_checkHardware();
void SHELL_setMemoryBudget();
int SHELL_getDirectXVersion();
int SHELL_getDesktopDepth();
