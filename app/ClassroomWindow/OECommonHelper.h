#pragma once

// The scale the capture tool's size label and magnifier take on this machine: the primary screen's size
// against a 1920 x 1080 screen, at least 1. Computed once, on first use, and kept for the process. GUI thread only.
class OECommonHelper {
public:
    static float getWindowHeightMultiplyingPower();

private:
    static void upWindowSizeMultiplyingPower();

    static float widthMultiplyingPower_;
    static float heightMultiplyingPower_;
};
