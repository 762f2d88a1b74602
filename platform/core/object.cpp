/*
 * Numbers objects from 1, ties a lifeline token to each and routes their storage through the
 * collector.
 */
#include "platform/core/object.h"

#include "platform/core/garbage_collector.h"

namespace cs {
namespace {
int g_next_id = 1;
const std::string kEmpty;
}  // namespace

Object::Object() : lifeline_(std::make_shared<Lifeline>(Lifeline{this})), id_(g_next_id++) {}

Object::~Object() {
  // Derived destructors have already run by now, so a Ref still reads as live inside them.
  lifeline_.reset();
}

void* Object::operator new(std::size_t size) {
  return ObjectHeapCollector::Get().Allocate(size);
}
void Object::operator delete(void* p, std::size_t size) {
  ObjectHeapCollector::Get().Release(p, size);
}

const std::string& Object::name() const {
  return kEmpty;
}
void Object::set_name(std::string) {}

}  // namespace cs
