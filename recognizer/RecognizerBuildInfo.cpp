// Build stamp of the recognizer plug-in.
extern "C" __attribute__((visibility("default"))) const char* recognizer_build_info() { return "libLynRecognizerPlugin " __DATE__ " " __TIME__; }
