#pragma once
// The OpenGL 3.3 core entry points the device uses, loaded through SDL from
// the context's own library (no link-time dependency on libGL).
#include <GL/glcorearb.h>

#define OB2_GL_FUNCTIONS(X)                                                            \
    X(PFNGLGETSTRINGPROC, glGetString)                                                 \
    X(PFNGLGETERRORPROC, glGetError)                                                   \
    X(PFNGLGETINTEGERVPROC, glGetIntegerv)                                             \
    X(PFNGLISENABLEDPROC, glIsEnabled)                                                 \
    X(PFNGLGETBOOLEANI_VPROC, glGetBooleani_v)                                         \
    X(PFNGLENABLEPROC, glEnable)                                                       \
    X(PFNGLDISABLEPROC, glDisable)                                                     \
    X(PFNGLVIEWPORTPROC, glViewport)                                                   \
    X(PFNGLSCISSORPROC, glScissor)                                                     \
    X(PFNGLCLEARCOLORPROC, glClearColor)                                               \
    X(PFNGLCLEARDEPTHPROC, glClearDepth)                                               \
    X(PFNGLCLEARSTENCILPROC, glClearStencil)                                           \
    X(PFNGLCLEARPROC, glClear)                                                         \
    X(PFNGLCLEARBUFFERFVPROC, glClearBufferfv)                                         \
    X(PFNGLCOLORMASKPROC, glColorMask)                                                 \
    X(PFNGLCOLORMASKIPROC, glColorMaski)                                               \
    X(PFNGLDEPTHMASKPROC, glDepthMask)                                                 \
    X(PFNGLDEPTHFUNCPROC, glDepthFunc)                                                 \
    X(PFNGLDEPTHRANGEPROC, glDepthRange)                                               \
    X(PFNGLBLENDFUNCSEPARATEPROC, glBlendFuncSeparate)                                 \
    X(PFNGLBLENDEQUATIONSEPARATEPROC, glBlendEquationSeparate)                         \
    X(PFNGLCULLFACEPROC, glCullFace)                                                   \
    X(PFNGLFRONTFACEPROC, glFrontFace)                                                 \
    X(PFNGLPIXELSTOREIPROC, glPixelStorei)                                             \
    X(PFNGLREADPIXELSPROC, glReadPixels)                                               \
    X(PFNGLFINISHPROC, glFinish)                                                       \
    X(PFNGLGENTEXTURESPROC, glGenTextures)                                             \
    X(PFNGLDELETETEXTURESPROC, glDeleteTextures)                                       \
    X(PFNGLBINDTEXTUREPROC, glBindTexture)                                             \
    X(PFNGLTEXIMAGE2DPROC, glTexImage2D)                                               \
    X(PFNGLTEXSUBIMAGE2DPROC, glTexSubImage2D)                                         \
    X(PFNGLTEXPARAMETERIPROC, glTexParameteri)                                         \
    X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                                         \
    X(PFNGLGENSAMPLERSPROC, glGenSamplers)                                             \
    X(PFNGLDELETESAMPLERSPROC, glDeleteSamplers)                                       \
    X(PFNGLBINDSAMPLERPROC, glBindSampler)                                             \
    X(PFNGLSAMPLERPARAMETERIPROC, glSamplerParameteri)                                 \
    X(PFNGLSAMPLERPARAMETERFPROC, glSamplerParameterf)                                 \
    X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)                                     \
    X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)                               \
    X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                                     \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D)                           \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer)                     \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus)                       \
    X(PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers)                                   \
    X(PFNGLDELETERENDERBUFFERSPROC, glDeleteRenderbuffers)                             \
    X(PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer)                                   \
    X(PFNGLRENDERBUFFERSTORAGEPROC, glRenderbufferStorage)                             \
    X(PFNGLCREATESHADERPROC, glCreateShader)                                           \
    X(PFNGLSHADERSOURCEPROC, glShaderSource)                                           \
    X(PFNGLCOMPILESHADERPROC, glCompileShader)                                         \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv)                                             \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)                                   \
    X(PFNGLDELETESHADERPROC, glDeleteShader)                                           \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                                         \
    X(PFNGLATTACHSHADERPROC, glAttachShader)                                           \
    X(PFNGLBINDATTRIBLOCATIONPROC, glBindAttribLocation)                               \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram)                                             \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                                           \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)                                 \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                                         \
    X(PFNGLUSEPROGRAMPROC, glUseProgram)                                               \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)                               \
    X(PFNGLUNIFORM1IPROC, glUniform1i)                                                 \
    X(PFNGLUNIFORM1FPROC, glUniform1f)                                                 \
    X(PFNGLUNIFORM2FPROC, glUniform2f)                                                 \
    X(PFNGLUNIFORM4FPROC, glUniform4f)                                                 \
    X(PFNGLUNIFORM4FVPROC, glUniform4fv)                                               \
    X(PFNGLUNIFORM4IPROC, glUniform4i)                                                 \
    X(PFNGLUNIFORM2IPROC, glUniform2i)                                                 \
    X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv)                                   \
    X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                                     \
    X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                                     \
    X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)                               \
    X(PFNGLGENBUFFERSPROC, glGenBuffers)                                               \
    X(PFNGLBINDBUFFERPROC, glBindBuffer)                                               \
    X(PFNGLBUFFERDATAPROC, glBufferData)                                               \
    X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                                         \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)                             \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)                     \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, glDisableVertexAttribArray)                   \
    X(PFNGLVERTEXATTRIB4FPROC, glVertexAttrib4f)                                       \
    X(PFNGLDRAWARRAYSPROC, glDrawArrays)                                               \
    X(PFNGLDRAWELEMENTSPROC, glDrawElements)                                           \
    X(PFNGLDRAWELEMENTSBASEVERTEXPROC, glDrawElementsBaseVertex)                       \
    X(PFNGLBUFFERSUBDATAPROC, glBufferSubData)                                         \
    X(PFNGLGETSTRINGIPROC, glGetStringi)                                               \
    X(PFNGLBLITFRAMEBUFFERPROC, glBlitFramebuffer)                                     \
    X(PFNGLDRAWBUFFERSPROC, glDrawBuffers)                                             \
    X(PFNGLREADBUFFERPROC, glReadBuffer)                                               \
    X(PFNGLSTENCILFUNCPROC, glStencilFunc)                                             \
    X(PFNGLSTENCILOPPROC, glStencilOp)                                                 \
    X(PFNGLSTENCILMASKPROC, glStencilMask)                                             \
    X(PFNGLUNIFORM3FPROC, glUniform3f)                                                 \
    X(PFNGLPROVOKINGVERTEXPROC, glProvokingVertex)                                     \
    X(PFNGLCOMPRESSEDTEXIMAGE2DPROC, glCompressedTexImage2D)                           \
    X(PFNGLCOMPRESSEDTEXSUBIMAGE2DPROC, glCompressedTexSubImage2D)                     \
    X(PFNGLGENERATEMIPMAPPROC, glGenerateMipmap)                                       \
    X(PFNGLGETTEXIMAGEPROC, glGetTexImage)

struct GlFunctions {
#define OB2_GL_DECLARE(type, name) type name = nullptr;
    OB2_GL_FUNCTIONS(OB2_GL_DECLARE)
#undef OB2_GL_DECLARE
};

// Entry points of extensions, null when the driver lacks them.
struct GlOptionalFunctions {
    PFNGLCLIPCONTROLPROC glClipControl = nullptr;
    PFNGLDEBUGMESSAGECALLBACKPROC glDebugMessageCallback = nullptr;
    PFNGLPUSHDEBUGGROUPPROC glPushDebugGroup = nullptr;
    PFNGLPOPDEBUGGROUPPROC glPopDebugGroup = nullptr;
    PFNGLDEBUGMESSAGEINSERTPROC glDebugMessageInsert = nullptr;
    bool nvxMemory = false;
    bool s3tc = false;         // DXT1, DXT3 and DXT5 textures
    bool anisotropic = false;  // sampler anisotropy
    bool atiMemory = false;
};
