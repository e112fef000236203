#pragma once
// A plain Bullet world with ordinary rigid bodies only (optionally Bullet's
// continuous collision for the small fast ones): the yardstick the battle benchmark measures the
// physics bridge against. No game or runtime objects; nothing ships using it.
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

namespace rt::detail {

struct ReferencePlatform {
    glm::vec3 position{0.0f};
    float radius = 1.5f;
    float height = 1.0f;
    float centerY = 0.55f;  // of the cylinder, above the platform's origin
    glm::vec3 soldierCenter{0.0f, 1.95f, 0.0f};
    float soldierRadius = 0.35f;
    float soldierHeight = 1.8f;
    float mass = 2.0f;
    float dragPerStep = 0.1f;  // fraction of the velocity lost each 0.02 s step
};

class BulletReferenceScene {
  public:
    BulletReferenceScene();
    ~BulletReferenceScene();
    BulletReferenceScene(const BulletReferenceScene&) = delete;
    BulletReferenceScene& operator=(const BulletReferenceScene&) = delete;

    int AddStaticBox(const glm::vec3& position, const glm::vec3& size);
    int AddStaticCylinder(const glm::vec3& position, float radius, float height);
    // Height and turning locked, no gravity.
    int AddPlatform(const ReferencePlatform& platform);
    // No gravity; Bullet's continuous collision when `continuous`.
    int AddBullet(const glm::vec3& position, float radius, float mass, bool continuous);

    void Place(int body, const glm::vec3& position, const glm::vec3& velocity);
    void SetVelocity(int body, const glm::vec3& velocity);
    glm::vec3 Position(int body) const;

    // One step; `touching` receives each body that touches another after it, once.
    void Step(float dt, std::vector<int>& touching);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace rt::detail
