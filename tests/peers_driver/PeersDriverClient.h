#pragma once
// The peers driver's tests take the classroom driver's client, started on the peers driver, until they
// run on the classroom driver.
#include "DriverClient.h"

namespace PeersTest {
class PeersDriverClient : public ClassroomTest::DriverClient {
public:
    PeersDriverClient() : DriverClient(PEERS_DRIVER) {}
};
}  // namespace PeersTest
