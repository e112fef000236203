#pragma once
#include "runtime/core/component.hpp"

// Starts the social network client at launch with the application identifier
// from the content settings.
class SocialClientInit : public rt::Component {
  protected:
    void Start() override;
};
