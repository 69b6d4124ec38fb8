/*
 * Keeps each component in its owner's list from construction to destruction. An owner deletes the
 * components it owns newest first, before it leaves its own owner's list.
 */
#include "vcl/Classes.h"

#include <algorithm>

TComponent::TComponent(TComponent* AOwner)
    : Name(this, &TComponent::GetName, &TComponent::SetName), Owner(this, &TComponent::GetOwner), owner_(AOwner) {
  if (owner_) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
  DestroyComponents();
  if (owner_) {
    auto& list = owner_->components_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
}

void TComponent::DestroyComponents() {
  while (!components_.empty()) {
    TComponent* last = components_.back();
    // Clearing owner_ first stops the child's destructor from searching the list that is being
    // emptied here.
    last->owner_ = nullptr;
    components_.pop_back();
    delete last;
  }
}

void TComponent::SetName(const AnsiString& value) { name_ = value; }
