#pragma once

#include "engine/scene/component.h"

namespace Thistlewake {

/// Brings a client back in line with the host wherever it has drifted.
///
/// Every peer plays each act on its own copy of the save, and the host's copy is the true one. A
/// client can still end up with something else: it foresaw an act that the host refused, its timer
/// ran out just after the host's refresh had come, or it was loading when the news went out. So
/// once a second it sends a fingerprint of every inventory and every player that it holds, and
/// the host states again whatever differs.
class PlayerAudit : public engine::Component {
private:
    void OnBegin() override;
    void OnFrame() override;

    float timer = 0;
};

}  // namespace Thistlewake
