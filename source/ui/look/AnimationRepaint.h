#pragma once

namespace vuro::anima
{
/** While one lives, the repaints asked for are an animated picture's next frame: they change
    no control's text, state, place or visibility. Whoever watches a window's repaints to learn
    when its controls may have changed (the window map that scripts read) passes over them.
    Scopes nest. Message thread only. */
class AnimationRepaint
{
public:
    AnimationRepaint() noexcept { ++depth(); }
    ~AnimationRepaint() { --depth(); }

    /** Whether a repaint asked for now is one of an animation frame. */
    static bool active() noexcept { return depth() > 0; }

    AnimationRepaint (const AnimationRepaint&) = delete;
    AnimationRepaint& operator= (const AnimationRepaint&) = delete;

private:
    static int& depth() noexcept
    {
        static int scopes = 0;
        return scopes;
    }
};
} // namespace vuro::anima
