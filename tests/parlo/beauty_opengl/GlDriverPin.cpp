// Mesa's GL driver is loaded with the first context and unloaded when GLFW closes its display, which
// happens once per pipeline here. Its allocations that live until exit (suppressed in tests/lsan.supp
// by library name) would then show up as leaks of an unknown module. Loading a context once before the
// tests and pinning the driver's libraries keeps them resident, so the leak checker can name them.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "GlTestContext.h"

namespace {

int collect(struct dl_phdr_info* info, size_t, void* data) {
    const char* name = info->dlpi_name;
    if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libgallium") || std::strstr(name, "libLLVM") ||
                 std::strstr(name, "libGLX_mesa") || std::strstr(name, "libglapi"))) {
        static_cast<std::vector<std::string>*>(data)->push_back(name);
    }
    return 0;
}

class GlDriverPin : public ::testing::Environment {
public:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) return;
        GlTestContext context;
        if (!context.ok()) return;
        std::vector<std::string> libraries;
        dl_iterate_phdr(collect, &libraries);
        for (const std::string& library : libraries) dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
};

const ::testing::Environment* const kPin = ::testing::AddGlobalTestEnvironment(new GlDriverPin);

}  // namespace
