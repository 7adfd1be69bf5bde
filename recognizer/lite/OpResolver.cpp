/*
 * Implements the built-in operators and the resolver that picks one by its name. CreateKernel
 * turns an operator's options into constructor arguments, and the kernel's Prepare then checks
 * those settings together with the tensors' types and shapes. Eval relies on these checks and
 * indexes without repeating them, so Prepare must have succeeded on the same tensors, and their
 * storage must be allocated, before Eval runs. Inputs may be bytes or floats because they are read
 * through valueAt, while outputs are float32. Kernels hold only their settings or network, so no
 * results carry over from one Eval to the next.
 */
#include "lite/OpResolver.h"

#include <algorithm>
#include <cmath>

namespace Lyn {
namespace Plugin {
namespace Lite {

namespace {

// Element i of a byte or float tensor as a float.
float valueAt(const Tensor& t, std::size_t i) {
    // Bytes are converted without scaling, so a byte of 200 reads as 200.0 and not as a fraction
    // of 255.
    return t.type == TensorType::Float32 ? t.FloatData()[i] : static_cast<float>(t.RawData()[i]);
}

// The output type matters because FloatData() gives null for anything but float32, and Eval writes
// through that pointer. The input type is left open, since valueAt reads both kinds.
bool oneInOneOut(const std::vector<Tensor*>& inputs, const std::vector<Tensor*>& outputs, std::string& error,
                 const char* op) {
    if (inputs.size() != 1 || outputs.size() != 1) {
        error = std::string(op) + " takes one input and one output";
        return false;
    }
    if (outputs[0]->type != TensorType::Float32) {
        error = std::string(op) + " writes float32";
        return false;
    }
    return true;
}

// [N, H, W, C] of bytes or floats to [N, H, W, 1] floats: the mean over the channels.
class MeanChannelsKernel : public Kernel {
public:
    bool Prepare(const std::vector<Tensor*>& in, const std::vector<Tensor*>& out, std::string& error) override {
        if (!oneInOneOut(in, out, error, kOpMeanChannels)) {
            return false;
        }
        const auto& a = in[0]->dims;
        const auto& b = out[0]->dims;
        // The rank tests come first so that the indexes after them exist. The channel count of the
        // input is free.
        if (a.size() != 4 || b.size() != 4 || a[0] != b[0] || a[1] != b[1] || a[2] != b[2] || b[3] != 1) {
            error = "MEAN_CHANNELS needs [N,H,W,C] in and [N,H,W,1] out";
            return false;
        }
        return true;
    }
    bool Eval(const std::vector<Tensor*>& in, const std::vector<Tensor*>& out, std::string&) override {
        const Tensor& src = *in[0];
        float* dst = out[0]->FloatData();
        const std::size_t channels = static_cast<std::size_t>(src.dims[3]);
        // Channels of a pixel lie next to each other, so batches, rows and columns can be walked
        // as one run of pixels. Pixel p starts at p * channels in the input and is element p of
        // the output; channels 10, 20 and 60 give 30.
        const std::size_t pixels = src.ElementCount() / channels;
        for (std::size_t p = 0; p < pixels; ++p) {
            float sum = 0.0f;
            for (std::size_t c = 0; c < channels; ++c) {
                sum += valueAt(src, p * channels + c);
            }
            dst[p] = sum / static_cast<float>(channels);
        }
        return true;
    }
};

// Non-overlapping k x k averages of [N, H, W, C] into [N, H / k, W / k, C].
class AveragePoolKernel : public Kernel {
public:
    explicit AveragePoolKernel(int filter) : m_filter(filter) {}
    bool Prepare(const std::vector<Tensor*>& in, const std::vector<Tensor*>& out, std::string& error) override {
        if (!oneInOneOut(in, out, error, kOpAveragePool)) {
            return false;
        }
        const auto& a = in[0]->dims;
        const auto& b = out[0]->dims;
        // The filter is tested first because a 0 would divide by zero in the remainders that
        // follow. Height and width must be whole multiples of it, so no pixel is left over: [1, 8,
        // 8, 3] with filter 2 needs [1, 4, 4, 3].
        if (m_filter < 1 || a.size() != 4 || b.size() != 4 || a[1] % m_filter != 0 || a[2] % m_filter != 0 ||
            b[0] != a[0] || b[1] != a[1] / m_filter || b[2] != a[2] / m_filter || b[3] != a[3]) {
            error = "AVERAGE_POOL_2D shapes do not fit its filter";
            return false;
        }
        return true;
    }
    bool Eval(const std::vector<Tensor*>& in, const std::vector<Tensor*>& out, std::string&) override {
        const Tensor& src = *in[0];
        float* dst = out[0]->FloatData();
        const int n = src.dims[0];
        const int h = src.dims[1];
        const int w = src.dims[2];
        const int c = src.dims[3];
        const int oh = h / m_filter;
        const int ow = w / m_filter;
        const float area = static_cast<float>(m_filter * m_filter);
        for (int b = 0; b < n; ++b) {
            for (int y = 0; y < oh; ++y) {
                for (int x = 0; x < ow; ++x) {
                    for (int ch = 0; ch < c; ++ch) {
                        float sum = 0.0f;
                        for (int dy = 0; dy < m_filter; ++dy) {
                            for (int dx = 0; dx < m_filter; ++dx) {
                                // Row-major position in [N, H, W, C], computed in size_t from the
                                // first product on. With a 4 x 4 single-channel image and filter
                                // 2, output y = 1, x = 0 at dy = 1, dx = 1 reads row 3, column 1,
                                // which is element 3 * 4 + 1 = 13.
                                const std::size_t i = ((static_cast<std::size_t>(b) * h + (y * m_filter + dy)) * w +
                                                       (x * m_filter + dx)) *
                                                          c +
                                                      ch;
                                sum += valueAt(src, i);
                            }
                        }
                        // The same layout as the input, but with the pooled height and width as
                        // strides.
                        dst[((static_cast<std::size_t>(b) * oh + y) * ow + x) * c + ch] = sum / area;
                    }
                }
            }
        }
        return true;
    }

private:
    int m_filter;
};

// A fully connected network (OpenCV's multi-layer perceptron) from [N, ...] to [N, K].
class FullyConnectedKernel : public Kernel {
public:
    explicit FullyConnectedKernel(cv::Ptr<cv::ml::ANN_MLP> network) : m_network(std::move(network)) {}
    bool Prepare(const std::vector<Tensor*>& in, const std::vector<Tensor*>& out, std::string& error) override {
        if (!oneInOneOut(in, out, error, kOpFullyConnected)) {
            return false;
        }
        if (!m_network) {
            error = "ANN_MLP has no network";
            return false;
        }
        // The first and last layer sizes are the number of features taken and of scores given per
        // sample.
        const cv::Mat sizes = m_network->getLayerSizes();
        const int features = sizes.at<int>(0);
        const int scores = sizes.at<int>(static_cast<int>(sizes.total()) - 1);
        const auto& a = in[0]->dims;
        const auto& b = out[0]->dims;
        // Dimensions after the batch are flattened into features, so [2, 4, 4, 1] fits a network
        // with 16 inputs because 32 = 2 * 16. The output must be exactly one row of scores per
        // batch element.
        if (a.empty() || b.size() != 2 || b[0] != a[0] ||
            in[0]->ElementCount() != static_cast<std::size_t>(a[0]) * static_cast<std::size_t>(features) ||
            b[1] != scores) {
            error = "ANN_MLP layer sizes do not fit its tensors";
            return false;
        }
        return true;
    }
    bool Eval(const std::vector<Tensor*>& in, const std::vector<Tensor*>& out, std::string& error) override {
        const Tensor& src = *in[0];
        const int rows = src.dims[0];
        const int cols = static_cast<int>(src.ElementCount() / static_cast<std::size_t>(rows));
        // The network predicts from a float matrix with one sample per row, so the values are
        // copied over, which also converts byte tensors.
        cv::Mat samples(rows, cols, CV_32F);
        for (int r = 0; r < rows; ++r) {
            float* row = samples.ptr<float>(r);
            for (int c = 0; c < cols; ++c) {
                row[c] = valueAt(src, static_cast<std::size_t>(r) * cols + c);
            }
        }
        cv::Mat result;
        m_network->predict(samples, result);
        // The copy below writes result.cols floats per row into storage sized from the output
        // tensor's dims, so a different shape or element type has to stop here.
        if (result.rows != rows || result.cols != out[0]->dims[1] || result.type() != CV_32F) {
            error = "ANN_MLP answered an unexpected shape";
            return false;
        }
        float* dst = out[0]->FloatData();
        for (int r = 0; r < rows; ++r) {
            // Copying row by row does not depend on the matrix rows being contiguous in memory.
            std::copy(result.ptr<float>(r), result.ptr<float>(r) + result.cols,
                      dst + static_cast<std::size_t>(r) * result.cols);
        }
        return true;
    }

private:
    cv::Ptr<cv::ml::ANN_MLP> m_network;
};

// Softmax over the last dimension, exp(beta * x) normalised.
class SoftmaxKernel : public Kernel {
public:
    explicit SoftmaxKernel(double beta) : m_beta(static_cast<float>(beta)) {}
    bool Prepare(const std::vector<Tensor*>& in, const std::vector<Tensor*>& out, std::string& error) override {
        if (!oneInOneOut(in, out, error, kOpSoftmax)) {
            return false;
        }
        // Equal dims let Eval use one index for both tensors. At least one dimension is needed,
        // since the last one is the width that is normalised.
        if (in[0]->dims != out[0]->dims || in[0]->dims.empty()) {
            error = "SOFTMAX keeps its input's shape";
            return false;
        }
        return true;
    }
    bool Eval(const std::vector<Tensor*>& in, const std::vector<Tensor*>& out, std::string&) override {
        const Tensor& src = *in[0];
        float* dst = out[0]->FloatData();
        const std::size_t width = static_cast<std::size_t>(src.dims.back());
        const std::size_t rows = src.ElementCount() / width;
        for (std::size_t r = 0; r < rows; ++r) {
            // The row's largest value is subtracted before exp. The common factor cancels in the
            // division, so the result is unchanged, but with a beta of zero or more no exponent is
            // above 0 and exp cannot overflow. Values 1000 and 1000 become exp(0) = 1 each and end
            // as 0.5 and 0.5, and the sum is at least 1, so the division is well defined.
            float top = valueAt(src, r * width);
            for (std::size_t i = 1; i < width; ++i) {
                top = std::max(top, valueAt(src, r * width + i));
            }
            float sum = 0.0f;
            for (std::size_t i = 0; i < width; ++i) {
                dst[r * width + i] = std::exp(m_beta * (valueAt(src, r * width + i) - top));
                sum += dst[r * width + i];
            }
            for (std::size_t i = 0; i < width; ++i) {
                dst[r * width + i] /= sum;
            }
        }
        return true;
    }

private:
    float m_beta;
};

// Histograms of gradient orientation per cell: [N, H, W, 1] to [N, H / cell, W / cell, bins]. Orientation
// is taken without its sign (0 to pi), each pixel votes with its gradient length into the two nearest
// bins, and every batch element is scaled so its largest bin is 1.
class OrientationHistogramKernel : public Kernel {
public:
    OrientationHistogramKernel(int cell, int bins) : m_cell(cell), m_bins(bins) {}
    bool Prepare(const std::vector<Tensor*>& in, const std::vector<Tensor*>& out, std::string& error) override {
        if (!oneInOneOut(in, out, error, kOpOrientationHistogram)) {
            return false;
        }
        const auto& a = in[0]->dims;
        const auto& b = out[0]->dims;
        // Cell and bins are tested before the remainders, which would otherwise divide by zero. A
        // [1, 64, 64, 1] input with cell 8 and 9 bins needs [1, 8, 8, 9].
        if (m_cell < 1 || m_bins < 1 || a.size() != 4 || b.size() != 4 || a[3] != 1 || a[1] % m_cell != 0 ||
            a[2] % m_cell != 0 || b[0] != a[0] || b[1] != a[1] / m_cell || b[2] != a[2] / m_cell || b[3] != m_bins) {
            error = "ORIENTATION_HISTOGRAM shapes do not fit its cell and bins";
            return false;
        }
        return true;
    }
    bool Eval(const std::vector<Tensor*>& in, const std::vector<Tensor*>& out, std::string&) override {
        constexpr float kPi = 3.14159265358979f;
        const Tensor& src = *in[0];
        float* dst = out[0]->FloatData();
        const int n = src.dims[0];
        const int h = src.dims[1];
        const int w = src.dims[2];
        const int cw = w / m_cell;
        const std::size_t perBatch = out[0]->ElementCount() / static_cast<std::size_t>(n);
        // Votes are added up in the output itself, so what an earlier run left there must be
        // cleared first.
        std::fill(dst, dst + out[0]->ElementCount(), 0.0f);
        // Pixels outside the image read as 0, so the border has a gradient even in an evenly lit
        // image: at value 100 the leftmost pixel gets gx = 100 - 0.
        const auto at = [&](int b, int y, int x) {
            if (x < 0 || y < 0 || x >= w || y >= h) {
                return 0.0f;
            }
            return valueAt(src, (static_cast<std::size_t>(b) * h + y) * w + x);
        };
        for (int b = 0; b < n; ++b) {
            float* hist = dst + static_cast<std::size_t>(b) * perBatch;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    // Central differences are left undivided, because a common factor disappears
                    // when the histogram is scaled by its largest bin.
                    const float gx = at(b, y, x + 1) - at(b, y, x - 1);
                    const float gy = at(b, y + 1, x) - at(b, y - 1, x);
                    const float magnitude = std::sqrt(gx * gx + gy * gy);
                    // A flat pixel has no direction and would add nothing.
                    if (magnitude <= 0.0f) {
                        continue;
                    }
                    float angle = std::atan2(gy, gx);
                    // Folds opposite directions onto each other, so a dark-to-light edge votes
                    // like a light-to-dark one.
                    if (angle < 0.0f) {
                        angle += kPi;
                    }
                    // Measures the angle in bins from the centre of bin 0. With 9 bins of 20
                    // degrees the centres are at 10, 30 and so on; 25 degrees gives 1.25 - 0.5 =
                    // 0.75, so bin 0 gets a quarter of the vote and bin 1 three quarters.
                    const float pos = angle / kPi * static_cast<float>(m_bins) - 0.5f;
                    const float lower = std::floor(pos);
                    const float frac = pos - lower;
                    // Orientation is circular, so the first and last bins are neighbours. Angle 0
                    // gives pos -0.5 and lower -1, which wraps to bin 8 of 9 with bin 0 as its
                    // partner; angle pi gives 8.5 and the same two bins. Adding m_bins first keeps
                    // the remainder from being negative.
                    const int b0 = (static_cast<int>(lower) + m_bins) % m_bins;
                    const int b1 = (b0 + 1) % m_bins;
                    float* cell = hist + (static_cast<std::size_t>(y / m_cell) * cw + x / m_cell) * m_bins;
                    cell[b0] += magnitude * (1.0f - frac);
                    cell[b1] += magnitude * frac;
                }
            }
            const float top = *std::max_element(hist, hist + perBatch);
            // A batch element without any gradient keeps its zeros instead of dividing 0 by 0.
            if (top > 0.0f) {
                for (std::size_t i = 0; i < perBatch; ++i) {
                    hist[i] /= top;
                }
            }
        }
        return true;
    }

private:
    int m_cell;
    int m_bins;
};

// Joins its inputs per batch element: [N, ...] each to [N, total].
class ConcatenationKernel : public Kernel {
public:
    bool Prepare(const std::vector<Tensor*>& in, const std::vector<Tensor*>& out, std::string& error) override {
        // The number of inputs is open, so this kernel makes its own checks instead of using
        // oneInOneOut.
        if (in.empty() || out.size() != 1 || out[0]->type != TensorType::Float32 || out[0]->dims.size() != 2) {
            error = "CONCATENATION takes inputs and one [N, total] float32 output";
            return false;
        }
        const int n = out[0]->dims[0];
        std::size_t total = 0;
        for (const Tensor* t : in) {
            if (t->dims.empty() || t->dims[0] != n) {
                error = "CONCATENATION inputs differ in batch";
                return false;
            }
            // Each input counts with its elements per batch entry: [2, 4, 4, 9] adds 144 and [2,
            // 5] adds 5, so the output must be [2, 149].
            total += t->ElementCount() / static_cast<std::size_t>(n);
        }
        if (total != static_cast<std::size_t>(out[0]->dims[1])) {
            error = "CONCATENATION output size is not the sum of its inputs";
            return false;
        }
        return true;
    }
    bool Eval(const std::vector<Tensor*>& in, const std::vector<Tensor*>& out, std::string&) override {
        float* dst = out[0]->FloatData();
        const std::size_t n = static_cast<std::size_t>(out[0]->dims[0]);
        const std::size_t width = static_cast<std::size_t>(out[0]->dims[1]);
        for (std::size_t b = 0; b < n; ++b) {
            std::size_t offset = 0;
            for (const Tensor* t : in) {
                const std::size_t part = t->ElementCount() / n;
                for (std::size_t i = 0; i < part; ++i) {
                    // Inputs stand side by side within each output row, in the order they are
                    // listed. With parts of 3 and 2 the width is 5, and the second input's values
                    // for batch element 1 start at 1 * 5 + 3 = 8.
                    dst[b * width + offset + i] = valueAt(*t, b * part + i);
                }
                offset += part;
            }
        }
        return true;
    }
};

}  // namespace

std::unique_ptr<Kernel> BuiltinOpResolver::CreateKernel(const OperatorSpec& spec) const {
    if (spec.op == kOpMeanChannels) {
        return std::make_unique<MeanChannelsKernel>();
    }
    if (spec.op == kOpAveragePool) {
        return std::make_unique<AveragePoolKernel>(static_cast<int>(spec.Option("filter", 2.0)));
    }
    if (spec.op == kOpFullyConnected) {
        // The pointer is reference counted, so the kernel shares the network with the spec and
        // keeps it alive. A spec without a network is turned down in Prepare.
        return std::make_unique<FullyConnectedKernel>(spec.network);
    }
    if (spec.op == kOpOrientationHistogram) {
        return std::make_unique<OrientationHistogramKernel>(static_cast<int>(spec.Option("cell", 8.0)),
                                                            static_cast<int>(spec.Option("bins", 9.0)));
    }
    if (spec.op == kOpConcatenation) {
        return std::make_unique<ConcatenationKernel>();
    }
    if (spec.op == kOpSoftmax) {
        return std::make_unique<SoftmaxKernel>(spec.Option("beta", 1.0));
    }
    return nullptr;
}

}  // namespace Lite
}  // namespace Plugin
}  // namespace Lyn
