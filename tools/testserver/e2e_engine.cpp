// A stand-in for the engine library in the client's end-to-end tests: it
// offers the factory export for the interface version the client asks for
// and nothing else, so that the client's start-up goes past loading the
// engine into its main loop. Never shipped.
extern "C" __attribute__((visibility("default"))) void* GetDakFactory(unsigned version)
{
    static int factory;
    return version == 7 ? &factory : nullptr;
}
