#pragma once
// The enumerations that cross the session facade. Their values are fixed: peers, the main program and
// the room protocol rely on them.
#include <cstdint>

namespace Parlo {

// Levels of the log function the main program hands to the facade.
enum SdkLogLevel : int { kSdkLogDebug = 0, kSdkLogInfo = 1, kSdkLogWarning = 2, kSdkLogError = 3 };

// Bits of UserInfo::state_bits.
enum UserStateFlag : uint32_t {
    UserStateMic = 1,
    UserStateStage = 2,
    UserStateChat = 4,
    UserStateKick = 8,
    UserStateAuth = 16,
    UserStateHead = 32,  // big head
    UserStatePen = 64,
    UserStateGroupStage = 128,  // the second stage bit: on the stage of a group
};

// Roles of UserInfo::identity, as the room protocol numbers them.
enum : uint32_t { ezone_unknown = 0, ezone_observer = 3, ezone_student = 6, ezone_teacher = 9, ezone_admin = 12 };

// Travels with graph data as the low bit of the pen packet's flag byte: the main program sends 1 with
// writing segments and erasures and 0 with pointer positions.
enum PenFlag : int { kPenFlagPointer = 0, kPenFlagStroke = 1 };

// What a room request (a message, a control, a key-value change) answers when the session holds as many
// requests as it may: nothing was sent; the caller keeps it and sends it again when there is room.
enum SendResult : int { kSendNoRoom = -3 };

// What one synchronisation callback carries.
enum SyncStatus : int { kSyncStatusOther = 0, kSyncStatusEntry = 1, kSyncStatusComplete = 2 };

// Kind of one key-value change.
enum KVOperation : int { kKVOperationOther = 0, kKVOperationSet = 1, kKVOperationDelete = 2 };

// Direction of an audio device.
enum EndpointDevFlow : int { kEndpointDevFlowRender = 0, kEndpointDevFlowCapture = 1 };

// Role and state of an audio device, passed through unchanged from the platform's device notifications;
// the facade gives them no meaning.
enum EndpointDevRole : int { kEndpointDevRoleUnknown = 0 };
enum EndpointDevState : int { kEndpointDevStateUnknown = 0 };

// Service environment the main program runs against; only the tracking front reads it.
enum ZoneFrameEnv : int { kZoneFrameEnvNone = 0, kZoneFrameEnvTest = 1, kZoneFrameEnvProduction = 2 };

// Terminal kind of the tracking front; the room server is always told terminal kind 2.
enum TerminalType : int { kTerminalTypeNone = 0 };

}  // namespace Parlo
