#pragma once
// Three process-wide device settings that the render quality selection
// fills before the device is created: software vertex processing (read by
// device creation), the number of simultaneous render targets and the
// maximum anisotropy.
namespace GWLAB {

void SetSoftwareVertexProcessingSetting(bool on);
bool SoftwareVertexProcessingSetting();
void SetSimultaneousRenderTargets(int count);
int SimultaneousRenderTargets();
void SetMaxAnisotropy(int value);
int MaxAnisotropy();

}  // namespace GWLAB
