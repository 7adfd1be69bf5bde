#include "VoiceEngine.h"

#include <mutex>

#include "PulseAudioDevice.h"
#include "VoiceEngineImpl.h"
#include "VoiceTrace.h"

namespace Parlo {
namespace Voice {

namespace {
std::mutex g_factory_mutex;
VoiceEngine::DeviceFactory g_factory;
}  // namespace

VoiceEngine* VoiceEngine::Create() {
    std::unique_ptr<AudioDevice> device;
    {
        std::lock_guard<std::mutex> lock(g_factory_mutex);
        device = g_factory ? g_factory() : std::make_unique<PulseAudioDevice>();
    }
    if (!device) return nullptr;
    return new VoiceEngineImpl(std::move(device));
}

bool VoiceEngine::Delete(VoiceEngine*& engine) {
    if (!engine) return false;
    delete engine;
    engine = nullptr;
    return true;
}

void VoiceEngine::SetDeviceFactory(DeviceFactory factory) {
    std::lock_guard<std::mutex> lock(g_factory_mutex);
    g_factory = std::move(factory);
}

int VoiceEngine::SetTraceFilter(unsigned filter) {
    VoiceTrace::SetFilter(filter);
    return 0;
}

int VoiceEngine::SetTraceCallback(TraceCallback* callback) {
    VoiceTrace::SetCallback(callback);
    return 0;
}

}  // namespace Voice
}  // namespace Parlo
