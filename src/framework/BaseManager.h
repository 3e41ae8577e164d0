#pragma once
#include "engine/scene/Component.h"

namespace Orvanta::Playframe {

class OVManager;

// Base of every framework manager: reaches the framework root and knows when the application quits.
class BaseManager : public engine::Component {
public:
    bool isQuitting = false;

    static OVManager* ovManager();

    void Visit(engine::FieldVisitor& v) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;
    virtual void OnDestroyNotQuitting() {}

protected:
    // The root this manager registers in; null for a manager of a duplicate root, which must stay inert.
    OVManager* RegistrationRoot() const;
};

}
