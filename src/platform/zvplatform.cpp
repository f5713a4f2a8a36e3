// The shared platform library; its contents come from the layer libraries.
extern "C" const char* zvPlatformName() { return "zvplatform"; }
