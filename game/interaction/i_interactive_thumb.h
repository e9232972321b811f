#pragma once
// What an interactive object needs of an on-screen thumb that attached itself to it: showing and
// hiding its marker. The thumbs themselves (their markers, the canvas) implement it.

class IInteractiveThumb {
public:
    virtual ~IInteractiveThumb() = default;
    virtual void SetVisible(bool visible) = 0;

protected:
    IInteractiveThumb() = default;
    IInteractiveThumb(const IInteractiveThumb&) = default;
    IInteractiveThumb& operator=(const IInteractiveThumb&) = default;
};
