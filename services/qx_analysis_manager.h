#pragma once
// The analytics and remote-configuration manager, as far as the ads facade and the remote
// settings record call it: named events and the typed reader of one remote key.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace cs {

class QXAnalysisManager : public Behaviour {
 public:
  // The live manager.
  static inline Ref<QXAnalysisManager> Instance;
  // Instance, with a log line when it is empty.
  static QXAnalysisManager* instance();

  void Awake() override;
  virtual void CustomEvent(const std::string& eventName);

  // Reads remote key `name`; `type` is the value returned when the key is absent or unusable.
  static bool FetchValue(const std::string& name, bool type);
  static int FetchValue(const std::string& name, int type);
  static std::string FetchValue(const std::string& name, const std::string& type);
  static std::vector<std::string> FetchValue(const std::string& name,
                                             const std::vector<std::string>& type);
};

}  // namespace cs
