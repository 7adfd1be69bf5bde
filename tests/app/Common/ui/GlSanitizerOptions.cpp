// Keeps the OpenGL driver libraries loaded until the process ends. Mesa keeps a few blocks of its
// own until exit and its driver is unloaded when the X connection closes, before the leak check;
// the fast unwinder's one-frame stacks of those blocks would then name no library, and the
// suppressions (tests/lsan.supp: the Mesa libraries) could not match them.
#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace VideoTest {

namespace {
int pinIfDriver(struct dl_phdr_info* info, size_t, void*) {
    const char* name = info->dlpi_name;
    if (!name || !*name) return 0;
    if (std::strstr(name, "_dri.so") || std::strstr(name, "libgallium") || std::strstr(name, "libGLX_mesa") ||
        std::strstr(name, "libEGL_mesa") || std::strstr(name, "libLLVM")) {
        // A second reference with RTLD_NODELETE: the library stays mapped after its last dlclose.
        dlopen(name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    }
    return 0;
}
}  // namespace

void pinGlDriverLibraries() { dl_iterate_phdr(pinIfDriver, nullptr); }

}  // namespace VideoTest
