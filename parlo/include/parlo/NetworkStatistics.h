#pragma once
// Audio receive statistics of one remote member, field for field as the voice engine measures them.
#include <cstdint>

namespace Parlo {

struct NetworkStatistics {
    uint16_t current_buffer_size_ms = 0;
    uint16_t preferred_buffer_size_ms = 0;
    bool jitter_peaks_found = false;
    uint16_t current_packet_loss_rate = 0;
    uint16_t current_discard_rate = 0;
    uint16_t current_expand_rate = 0;
    uint16_t current_speech_expand_rate = 0;
    uint16_t current_preemptive_rate = 0;
    uint16_t current_accelerate_rate = 0;
    uint16_t current_secondary_decoded_rate = 0;
    int32_t clock_drift_ppm = 0;
    int32_t mean_waiting_time_ms = 0;
    int32_t median_waiting_time_ms = 0;
    int32_t min_waiting_time_ms = 0;
    int32_t max_waiting_time_ms = 0;
    uint64_t added_samples = 0;
};

}  // namespace Parlo
