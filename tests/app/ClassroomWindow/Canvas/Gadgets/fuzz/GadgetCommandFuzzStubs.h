#pragma once

// What the fuzzer decides about the world outside the gadgets.
namespace GadgetCommandFuzz {

// The class-tool service's answer to every operation (code 0 or a refusal).
void setServiceAccepts(bool accepts);
// Whether the room takes the commands sent to it.
void setRoomAccepts(bool accepts);

}  // namespace GadgetCommandFuzz
