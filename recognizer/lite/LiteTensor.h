#pragma once

// Tensors of the classifier's interpreter layer.

#include <cstddef>
#include <string>
#include <vector>

namespace Lyn {
namespace Plugin {
namespace Lite {

enum class TensorType { NoType, UInt8, Float32 };

enum class Status { Ok, Error };

const char* TensorTypeName(TensorType type);
TensorType TensorTypeFromName(const std::string& name);
std::size_t TensorTypeSize(TensorType type);

struct Tensor {
    std::string name;
    TensorType type = TensorType::NoType;
    std::vector<int> dims;

    std::size_t ElementCount() const;
    std::size_t ByteCount() const { return ElementCount() * TensorTypeSize(type); }
    // Storage is kept as floats so float tensors are properly aligned; byte tensors read it as bytes.
    void Allocate();
    unsigned char* RawData() { return reinterpret_cast<unsigned char*>(m_storage.data()); }
    const unsigned char* RawData() const { return reinterpret_cast<const unsigned char*>(m_storage.data()); }
    float* FloatData() { return type == TensorType::Float32 ? m_storage.data() : nullptr; }
    const float* FloatData() const { return type == TensorType::Float32 ? m_storage.data() : nullptr; }

private:
    std::vector<float> m_storage;
};

}  // namespace Lite
}  // namespace Plugin
}  // namespace Lyn
