// Build stamp of the PDF reader library.
extern "C" __attribute__((visibility("default"))) const char* lynpdf_build_info() { return "libLynPdf " __DATE__ " " __TIME__; }
