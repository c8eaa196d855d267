/* A host of someone else's for the three libraries: it links only the C
 * library and the loader's, loads each library by path, looks up one export,
 * calls it and unloads the library again. It does so on the main thread and
 * then on a thread that was already running before any of them was loaded:
 * such a thread gets its blocks of the libraries' thread-local storage on
 * first use, not when it starts.
 *
 *     loadhost BUILD_DIR WORK_DIR
 *
 * Exits 0 when every step passed; otherwise names the first that failed. */
#include <dlfcn.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

static const char* g_build;
static const char* g_work;

/* The engine interface version the client asks for
 * (engine/interface/dakinterface.h). */
enum { kDakInterfaceVersion = 7 };

/* The relay server's settings, passed by value. */
struct RelayConfig {
    uint32_t address; /* host order */
    int port;
};

static void* Load(const char* name)
{
    char path[4096];
    snprintf(path, sizeof path, "%s/%s", g_build, name);
    void* h = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!h)
        fprintf(stderr, "loadhost: dlopen %s: %s\n", path, dlerror());
    return h;
}

static void* Find(void* h, const char* library, const char* symbol)
{
    void* f = dlsym(h, symbol);
    if (!f)
        fprintf(stderr, "loadhost: %s has no export %s\n", library, symbol);
    return f;
}

/* Unloads the library, which must then have left the process: a library the
 * loader keeps for good keeps its state into the next load. */
static int Unload(void* h, const char* library)
{
    if (dlclose(h) != 0) {
        fprintf(stderr, "loadhost: dlclose %s: %s\n", library, dlerror());
        return 0;
    }
    char path[4096];
    snprintf(path, sizeof path, "%s/%s", g_build, library);
    void* still = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (still) {
        dlclose(still);
        fprintf(stderr, "loadhost: %s stayed in the process after its dlclose\n", library);
        return 0;
    }
    return 1;
}

static int Engine(void)
{
    void* h = Load("Orba_z.so");
    if (!h)
        return 0;
    void* (*getDakFactory)(int) = (void* (*)(int))Find(h, "Orba_z.so", "GetDakFactory");
    int ok = getDakFactory != NULL;
    if (ok && !getDakFactory(kDakInterfaceVersion)) {
        fprintf(stderr, "loadhost: GetDakFactory(%d) gave no factory\n", kDakInterfaceVersion);
        ok = 0;
    }
    return Unload(h, "Orba_z.so") && ok;
}

/* Records a few frames of a small movie and checks the file's first bytes. */
static int Movie(const char* tag)
{
    void* h = Load("jxmovie.so");
    if (!h)
        return 0;
    int (*initialize)(int, int, const char*, int, float, float, int) =
        (int (*)(int, int, const char*, int, float, float, int))Find(h, "jxmovie.so", "Initialize");
    int (*addFrameData)(const void*, int, int, int) =
        (int (*)(const void*, int, int, int))Find(h, "jxmovie.so", "AddFrameData");
    int (*shutdown)(void) = (int (*)(void))Find(h, "jxmovie.so", "Shutdown");
    int ok = initialize && addFrameData && shutdown;
    enum { kW = 64, kH = 48, kFrames = 3 };
    char path[4096];
    snprintf(path, sizeof path, "%s/loadhost-%s.avi", g_work, tag);
    remove(path);
    if (ok && initialize(kW, kH, path, 400, 30.0f, 0.75f, 18) != 0) {
        fprintf(stderr, "loadhost: Initialize failed for %s\n", path);
        ok = 0;
    }
    static uint32_t pixels[kW * kH];
    for (int f = 0; ok && f < kFrames; ++f) {
        for (int i = 0; i < kW * kH; ++i)
            pixels[i] = 0xFF000000u | (uint32_t)(((i % kW) * 4 + f * 16) & 0xFF) << 16 | (uint32_t)((i / kW) * 5) << 8;
        if (addFrameData(pixels, kW, kH, kW) != 0) {
            fprintf(stderr, "loadhost: AddFrameData failed at frame %d\n", f);
            ok = 0;
        }
    }
    if (ok && shutdown() != 0) {
        fprintf(stderr, "loadhost: Shutdown reported a failed recording\n");
        ok = 0;
    }
    if (ok) {
        char head[12] = {0};
        FILE* f = fopen(path, "rb");
        size_t n = f ? fread(head, 1, sizeof head, f) : 0;
        if (f)
            fclose(f);
        if (n != sizeof head || memcmp(head, "RIFF", 4) != 0 || memcmp(head + 8, "AVI ", 4) != 0) {
            fprintf(stderr, "loadhost: %s is no AVI file\n", path);
            ok = 0;
        }
    }
    remove(path);
    return Unload(h, "jxmovie.so") && ok;
}

/* Starts a relay server on a free loopback port and stops it. */
static int Peer(void)
{
    void* h = Load("peerwire.so");
    if (!h)
        return 0;
    int (*create)(void**, struct RelayConfig) = (int (*)(void**, struct RelayConfig))Find(
        h, "peerwire.so", "_ZN13SSRelayServer6CreateEPPvNS_21SSRELAY_SERVER_CONFIGE");
    int (*destroy)(void*) = (int (*)(void*))Find(h, "peerwire.so", "_ZN13SSRelayServer7DestroyEPv");
    int ok = create && destroy;
    void* relay = NULL;
    struct RelayConfig config = {0x7F000001u, 0};
    if (ok && (create(&relay, config) != 1 || !relay)) {
        fprintf(stderr, "loadhost: the relay server did not start\n");
        ok = 0;
    }
    if (ok && destroy(relay) != 1) {
        fprintf(stderr, "loadhost: the relay server did not stop\n");
        ok = 0;
    }
    return Unload(h, "peerwire.so") && ok;
}

static int Round(const char* tag)
{
    int ok = Engine();
    ok = Movie(tag) && ok;
    ok = Peer() && ok;
    if (!ok)
        fprintf(stderr, "loadhost: the round on the %s thread failed\n", tag);
    return ok;
}

static pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t g_go = PTHREAD_COND_INITIALIZER;
static int g_started;

static void* Early(void* result)
{
    pthread_mutex_lock(&g_lock);
    while (!g_started)
        pthread_cond_wait(&g_go, &g_lock);
    pthread_mutex_unlock(&g_lock);
    *(int*)result = Round("early");
    return NULL;
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: loadhost BUILD_DIR WORK_DIR\n");
        return 2;
    }
    g_build = argv[1];
    g_work = argv[2];
    mkdir(g_work, 0700);
    int early = 0;
    pthread_t thread;
    if (pthread_create(&thread, NULL, Early, &early) != 0) {
        fprintf(stderr, "loadhost: no thread\n");
        return 1;
    }
    int ok = Round("main");
    pthread_mutex_lock(&g_lock);
    g_started = 1;
    pthread_cond_signal(&g_go);
    pthread_mutex_unlock(&g_lock);
    pthread_join(thread, NULL);
    ok = early && ok;
    if (ok)
        printf("loadhost: the three libraries loaded, answered and unloaded on both threads\n");
    return ok ? 0 : 1;
}
