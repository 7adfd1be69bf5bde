// What every test of this binary needs of the X server and Mesa before it starts:
// - a lasting connection (XServerKeeper), so the server never resets between two pipelines;
// - Mesa's GL driver pinned in memory. The driver is loaded with the first context and unloaded when
//   GLFW closes its display, which happens once per pipeline here; its allocations that live until exit
//   (suppressed in tests/lsan.supp by library name) would then show up as leaks of an unknown module.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "GlTestContext.h"
#include "XServerKeeper.h"

namespace {

int collect(struct dl_phdr_info* info, size_t, void* data) {
    const char* name = info->dlpi_name;
    if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libgallium") || std::strstr(name, "libLLVM") ||
                 std::strstr(name, "libGLX_mesa") || std::strstr(name, "libglapi"))) {
        static_cast<std::vector<std::string>*>(data)->push_back(name);
    }
    return 0;
}

class GlTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        keeper_ = std::make_unique<XServerKeeper>();
        if (!keeper_->connected()) return;
        GlTestContext context;
        if (!context.ok()) return;
        std::vector<std::string> libraries;
        dl_iterate_phdr(collect, &libraries);
        for (const std::string& library : libraries) dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
    void TearDown() override { keeper_.reset(); }

private:
    std::unique_ptr<XServerKeeper> keeper_;
};

const ::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new GlTestEnvironment);

}  // namespace
