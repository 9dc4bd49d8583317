// A host-test fixture's machine for a harness that needs tables, drivers or variables around its parser. It is made
// once for the whole search, since making one for each input would cost a hundred times the parse; each input then
// replaces only what the parser reads.
#pragma once

namespace fuzz {

template <typename Machine, typename Fixture>
class FixtureMachine : public Fixture {
 public:
  // Forgets what the fakes recorded for the earlier inputs, which would otherwise grow without end.
  static Machine& ForInput() {
    // Never destroyed: the fixture's state would outlive the firmware that it points into.
    static Machine& machine = *new Machine;
    machine.firmware.log.clear();
    machine.firmware.variables.writes.clear();
    machine.firmware.routing.extracted.clear();
    machine.firmware.routing.routed.clear();
    if constexpr (requires { machine.driver.requests; }) {
      machine.driver.requests.clear();
      machine.driver.configurations.clear();
      machine.driver.calls.clear();
    }
    return machine;
  }

 private:
  void TestBody() override {}
};

}  // namespace fuzz
