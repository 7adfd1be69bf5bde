/*
 * The constructor starts GLFW and makes the context current on the calling thread; the destructor
 * undoes both. A failed step shows only through ok(), so check it before any GL call.
 */
#pragma once
// A hidden GLFW window with a current OpenGL 3.3 core context, for tests that drive single stages.
#include <epoxy/gl.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

class GlTestContext {
public:
    GlTestContext() {
        if (glfwInit() != GLFW_TRUE) return;
        // Hints persist between window creations, so earlier ones are dropped first.
        glfwDefaultWindowHints();
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        window_ = glfwCreateWindow(64, 64, "beauty test", nullptr, nullptr);
        if (window_) glfwMakeContextCurrent(window_);
    }
    ~GlTestContext() {
        if (window_) {
            glfwMakeContextCurrent(nullptr);
            glfwDestroyWindow(window_);
        }
        // Does nothing if glfwInit failed; otherwise it also destroys every remaining GLFW window,
        // so two of these objects must not overlap.
        glfwTerminate();
    }
    GlTestContext(const GlTestContext&) = delete;
    GlTestContext& operator=(const GlTestContext&) = delete;

    bool ok() const { return window_ != nullptr; }

private:
    GLFWwindow* window_ = nullptr;
};
