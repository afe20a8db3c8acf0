#pragma once
#include "engine/core/Component.h"
#include "engine/ui/BindingList.h"

namespace parapet {

/// Calls bound methods when a pointer goes down on the element and when that same pointer
/// comes up again, wherever it is then (hold-to-act controls). It reacts whether or not a
/// control on the same object is interactable.
class EventTrigger : public Component {
public:
    BindingList pointerDown;
    BindingList pointerUp;
};

}  // namespace parapet
