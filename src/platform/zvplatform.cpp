// The shared platform library; its contents come from the layer libraries.
// Names the library for a loader that checks what it loaded.
extern "C" const char* zvPlatformName();
extern "C" const char* zvPlatformName() { return "zvplatform"; }
