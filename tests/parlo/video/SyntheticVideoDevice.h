#pragma once
// An input device that feeds the test-pattern camera's pictures, each with its number written into its top
// rows (video_test::writeNumber), to its filters at a fixed rate on a thread of its own, without the camera
// device's mirror and beauty steps. The recorder tests, the pipeline driver and the benchmark use it as a
// camera whose every picture can be recognised after coding.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "object/CVideoInputDevice.h"

namespace video_test {

class SyntheticVideoDevice : public Parlo::CVideoInputDevice {
public:
    // `on_picture(number, monotonic µs)` is called just before each picture is delivered.
    SyntheticVideoDevice(int width, int height, int rate, unsigned char pic,
                         std::function<void(uint32_t, uint64_t)> on_picture = nullptr);
    ~SyntheticVideoDevice() override;

    int GetDevNumber() override { return 1; }
    bool GetDevInfo(int index, std::string& name, std::string& unique_id) override;
    bool Open() override;
    void Close() override;
    uint32_t Delivered() const { return delivered_.load(); }

private:
    void Run();

    const int width_, height_, rate_;
    const unsigned char pic_;
    std::function<void(uint32_t, uint64_t)> on_picture_;
    std::atomic<bool> running_{false};
    std::atomic<uint32_t> delivered_{0};
    std::thread thread_;
};

}  // namespace video_test
