/* Build stamp of the session library, so a log can tell which library a process loaded. */
const char* parlo_build_info(void) { return "libParlo " __DATE__ " " __TIME__; }
