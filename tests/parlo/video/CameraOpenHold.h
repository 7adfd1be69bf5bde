#pragma once
// Holds the test-pattern camera's open inside the camera layer, as a camera whose driver does not answer
// holds it: the test binary links with --wrap=avfilter_graph_config (the last step of the pattern's open),
// so while held every such call waits inside it until released. Unheld, calls pass straight through.
namespace camera_hold {

void hold(bool on);
// Calls waiting inside the held step now.
int waiting();

}  // namespace camera_hold
