/*
 * Implements the base model object, which keeps no name of its own: getName and putName_ go to the
 * owner's child-name hooks, whose base versions only show a message and answer empty. moveUp and
 * moveDown likewise go to the owner when it is a TObjectParent. A LiveToken for weak references is
 * made on first request and, if it was ever made, killed and released when the object is
 * destroyed.
 */
#include "model/TObjectNamed.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "model/ModelServices.h"
#include "model/TObjectParent.h"
#include "model/WeakRef.h"
#include "platform/SJ.h"

namespace vrk {

void showModelMessage_(const std::string& text) { modelServices().messages->showMessage(text); }

TObjectNamed::TObjectNamed(TObjectNamed* owner) : aOwner(owner) {}

// Objects that were never weakly referenced have no token. The token is killed before this
// object's hold on it is released.
TObjectNamed::~TObjectNamed() {
  if (liveToken_) {
    liveToken_->kill();
    liveToken_->release();
  }
}

// The member is mutable, so a const object can still hand out a token.
LiveToken* TObjectNamed::liveToken() const {
  if (!liveToken_) liveToken_ = new LiveToken;
  return liveToken_;
}

int TObjectNamed::clear() { return 0; }

std::string TObjectNamed::getNameChild_(const TObjectNamed*) const {
  showModelMessage_("Should not execute. self.classname=" + className() +
                    " in TObjectNamed.getNameChild_ ");
  return {};
}

std::string TObjectNamed::putNameChild_as_(TObjectNamed*, std::string_view) {
  showModelMessage_("Should not execute. TObjectNamed.putNameChild_as_ ");
  return {};
}

std::string TObjectNamed::getName() const {
  return aOwner ? aOwner->getNameChild_(this) : "noname";
}

std::string TObjectNamed::putName_(std::string_view name) {
  return aOwner ? aOwner->putNameChild_as_(this, name) : "noname";
}

// Shows the message but still answers a bare TObjectNamed with the same owner, filled through
// assign_.
std::unique_ptr<TObjectNamed> TObjectNamed::deepCopy() const {
  showModelMessage_(SJ("このメソッドは実行できない。in TObjectNamed.deepCopy "));
  auto copy = std::make_unique<TObjectNamed>(aOwner);
  copy->assign_(*this);
  return copy;
}

void TObjectNamed::assign_(const TObjectNamed&) {}

int TObjectNamed::moveUp() {
  // Only a TObjectParent owner can reorder its children; any other owner, or none, gives -1.
  auto* parent = dynamic_cast<TObjectParent*>(aOwner);
  return parent ? parent->moveChildUp_(this) : -1;
}

int TObjectNamed::moveDown() {
  auto* parent = dynamic_cast<TObjectParent*>(aOwner);
  return parent ? parent->moveChildDown_(this) : -1;
}

bool TObjectNamed::checkNIL(const TObjectNamed* object) {
  if (object) return false;
  showModelMessage_("TObjectNamed.checkNIL");
  return true;
}

std::string TObjectNamed::className() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  // The demangler allocates with malloc, hence std::free. When it fails (status not 0), the
  // mangled name is used; "vrk::TContent" ends as "TContent".
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : mangled;
  std::free(demangled);
  const std::size_t colons = name.rfind("::");
  return colons == std::string::npos ? name : name.substr(colons + 2);
}

}  // namespace vrk
