#include "platform/core/object.h"

namespace cs {
namespace {
int g_next_id = 1;
const std::string kEmpty;
}  // namespace

Object::Object() : lifeline_(std::make_shared<Lifeline>(Lifeline{this})), id_(g_next_id++) {}

Object::~Object() { lifeline_.reset(); }

const std::string& Object::name() const { return kEmpty; }
void Object::set_name(std::string) {}

}  // namespace cs
