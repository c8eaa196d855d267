#pragma once
// The vector-UI GUI in the engine's loops: the start-up seam preloads the
// GUI archives and starts the GUI host on the renderer's services, the
// shutdown seam stops it, the match tick runs a GUI frame, a saved
// highlight's front-end ticks run the front-end frame steps, the input poll
// is the front end's input routing, and the flow's services reach the
// camera system, the audio and the language database.
#include <cstdint>

// Installs the seams and the loop's vector-UI interface; before the
// engine's start-up. Calling it again installs the same again.
void KelEngineInstall();
// Whether the GUI host runs (between the start-up and the shutdown seam).
bool KelEngineGuiRunning();
// The flow's services from the engine's subsystems (the install fills them;
// tests call it alone).
void KelEngineFillFlowServices();
// Hands a freeze or thaw of the flow's highlight view to the match's
// highlight buffer (each GUI frame does).
void KelEngineApplyHighlights();
