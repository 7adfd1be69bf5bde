#include "CTrack.h"

namespace Parlo {

CTrack& CTrack::GetInstance() {
    static CTrack instance;
    return instance;
}

void CTrack::SetUrl(const std::string&) {}
void CTrack::SetTerminal(TerminalType) {}
void CTrack::SetEnv(ZoneFrameEnv) {}
void CTrack::SetUid(uint32_t) {}
void CTrack::SetUserPhoneNumber(const std::string&) {}
void CTrack::SetOrderInfo(const std::string&, uint32_t) {}
bool CTrack::Start() { return true; }
void CTrack::Stop() {}
bool CTrack::IsStarted() const { return false; }
bool CTrack::TrackOrderState(TrackStep, TrackCode, int, const std::string&) { return true; }
bool CTrack::TrackOrderState(TrackStep, TrackCode, int, const TrackMarkHeader*) { return true; }
bool CTrack::TrackOrderStateSync(TrackStep, TrackCode, int, const TrackMarkHeader*, int) { return true; }
std::string CTrack::GetOrderPrefix() const { return std::string(); }

}  // namespace Parlo
