#pragma once

#include <QByteArray>

namespace Lyn {

// What an animation view tells the render thread about its animation. The render thread keys its
// table by this identity; it never deletes through it.
class ILottie {
public:
    virtual int getEndFrame() const = 0;
    virtual int getStartFrame() const = 0;
    virtual QByteArray getSourceContent() const = 0;

protected:
    ~ILottie() = default;
};

}  // namespace Lyn
