#pragma once
// One registered instance per component class T at a time, reachable through
// a class-wide accessor. `Family` keeps two bases with the same behaviour
// apart: each has its own registrations.
#include "runtime/core/component.hpp"
#include "runtime/core/world.hpp"

template <class T, class Family>
class SingletonComponent : public rt::Component {
  public:
    // The registered instance, or none; never creates or looks for one.
    static T* Instance() { return instance.get(); }

    bool DontDestroy = false;

    template <class D>
    static void DeclareBase(rt::Declaration<D>& d) {
        d.Field("DontDestroy", &SingletonComponent::DontDestroy);
    }

  protected:
    static inline rt::Ref<T> instance;

    virtual void Initialize() {}
    virtual void Shutdown() {}

    void Awake() override {
        if (instance) {
            world().Destroy(gameObject());
            return;
        }
        instance = RefAs<T>();
        if (DontDestroy) world().DontDestroyOnLoad(gameObject());
        Initialize();
    }
    void OnDestroy() override { Release(); }
    void OnApplicationQuit() override { Release(); }

  private:
    void Release() {
        if (instance.get() != static_cast<T*>(this)) return;
        instance.reset();
        Shutdown();
    }
};
