// The GL driver's identity texts and the device's texture memory.
#include "platform/d3d9/driverinfo.h"

#include "platform/d3d9/device_impl.h"

namespace {

std::string Text(GLenum name)
{
    auto const* text = reinterpret_cast<char const*>(d3d9impl::gl.glGetString(name));
    return text ? text : "";
}

}  // namespace

bool D3D9GetDriverInfo(D3D9DriverInfo& info)
{
    if (!d3d9impl::EnsureGlContext())
        return false;
    d3d9impl::MakeCurrent();
    info.vendor = Text(GL_VENDOR);
    info.renderer = Text(GL_RENDERER);
    info.version = Text(GL_VERSION);
    return true;
}

std::uint64_t D3D9AvailableTextureMemory()
{
    return d3d9impl::CurrentDevice() ? D3D9AdapterVideoMemory() : 0;
}
