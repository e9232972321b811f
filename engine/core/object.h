#pragma once
// The common base of scene objects and components: the part that weak handles (Ref) look at.
//
// Every Object owns a small shared life token. A Ref keeps the token, not the object, so it can
// always ask whether the object is still there: the token reads dead from the moment the object is
// marked for destruction, and it outlives the object itself as long as any Ref holds it.

#include <memory>

namespace engine {

struct LifeToken {
    bool alive = true;  // false from the Destroy call on; never true again
};

class Object {
public:
    Object() : token_(std::make_shared<LifeToken>()) {}
    // A copy is a new object with its own life: it shares nothing with the original.
    Object(const Object&) : token_(std::make_shared<LifeToken>()) {}
    Object& operator=(const Object&) = delete;
    virtual ~Object() { token_->alive = false; }

    // False once the object is destroyed or marked for destruction.
    bool Alive() const { return token_->alive; }

    // For Ref: the token a handle keeps.
    const std::shared_ptr<LifeToken>& Token() const { return token_; }

private:
    friend struct ComponentLifecycle;
    friend class Runtime;
    friend class Scene;
    friend class SceneObject;

    // Marks the object gone for every handle; the engine calls it when Destroy is requested.
    void MarkDead() { token_->alive = false; }

    std::shared_ptr<LifeToken> token_;
};

}  // namespace engine
