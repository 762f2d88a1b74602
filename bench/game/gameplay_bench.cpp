// A headless minute of gameplay in the city, started the way the game starts: the SDK stand-ins
// from the shipped configuration, the build list from the start-up scene to the menu, then the
// gameplay scene. The player walks to the nearest parked car, boards it and drives round the
// blocks with the touch axes while the traffic and the pedestrians go about their business.
//
// The minute is played with the city's population as shipped (1x), four times and sixteen
// times as many traffic cars, pedestrians and parked vehicles.
//
// Figures: wall seconds per simulated second over the minute (the game must run far faster
// than real time headless), milliseconds per frame, heap allocations per frame once the city
// has settled (every allocation of the whole frame: engine, game, physics, ads), and the
// process's peak resident memory after the shipped city's minute.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ads/ads_ids.h"
#include "ads/remote_config.h"
#include "content/city/city_layout.h"
#include "content/city/city_population_settings.h"
#include "content/scenes/build_list.h"
#include "game/game_controller.h"
#include "platform/core/clock.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/prefs_store.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"
#include "platform/nav/nav_mesh_system.h"
#include "platform/packages/traffic/pedestrian.h"
#include "platform/packages/traffic/traffic_car.h"
#include "platform/packages/vehicle_physics/car_controller.h"
#include "platform/physics/physics.h"
#include "platform/sdk/ads/ad_sdks.h"
#include "platform/sdk/config.h"
#include "platform/sdk/services/service_sdks.h"
#include "support/alloc_counter.h"
#include "vehicles/car.h"
#include "vehicles/vehicle_trigger.h"
#include "world/police_car.h"
#include "world/police_system.h"

namespace {

using namespace cs;
namespace fs = std::filesystem;

constexpr double kFrame = 1.0 / 60.0;
constexpr double kMinute = 60.0;

constexpr double kSettle = 10.0;  // seconds of the minute before allocations are counted

struct Figures {
  bool ran = false;
  double wallPerSimSecond = 0.0;
  double msPerFrame = 0.0;
  double allocsPerFrame = 0.0;
  int allocatingFrames = 0;  // settled frames that allocated at all
  int countedFrames = 0;
  double loadSeconds = 0.0;
  double peakRssMb = 0.0;
  double driven = 0.0;
  int trafficCars = 0;
  int movingTraffic = 0;
  int pedestrians = 0;
  bool drove = false;
  bool lostCar = false;         // the driven car was wrecked or left during the minute
  bool sceneRestarted = false;  // the scene's player went (a reload mid-minute)
};
Figures g_figures[17];  // by population factor

double PeakRssMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// The shipped configuration, found from this file's place in the source tree.
std::string ConfigPath() {
  fs::path here = fs::path(__FILE__).parent_path();
  return (here / ".." / ".." / "app" / "config" / "game.json").lexically_normal().string();
}

class Game {
 public:
  Game() {
    Log::SetConsole(false);
    PlayerPrefs::SetStore(std::make_shared<MemoryPrefsStore>());
    dataDir_ = fs::temp_directory_path() / ("gameplay_bench_" + std::to_string(::getpid()));
    fs::create_directories(dataDir_);
    if (!config_.LoadFile(ConfigPath()))
      std::fprintf(stderr, "gameplay_bench: no configuration at %s; defaults\n",
                   ConfigPath().c_str());
    engine_ = std::make_unique<Engine>(clock_, 1);
    ServiceSdks::Install(SimulatedServiceSdks::Create(config_, dataDir_.string()));
    AdSdks::InstallSimulated(config_);
    // The build's ad units, before the start-up scene's ad controller reads them.
    AdsIds::Configure(config_);
    engine_->SetBuildList(BuildList());
    engine_->LoadScene(0);
  }
  ~Game() {
    engine_->Quit();
    AdSdks::Reset();
    ServiceSdks::Reset();
    engine_.reset();
    std::error_code ec;
    fs::remove_all(dataDir_, ec);
  }

  void Frame() {
    clock_.Advance(kFrame);
    engine_->Tick();
  }
  // Frames until `done`, at most `seconds` of game; true when `done` came first.
  template <typename F>
  bool FramesUntil(F done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  std::string SceneName() { return engine_->activeScene().name(); }

 private:
  VirtualClock clock_;
  Config config_;
  fs::path dataDir_;
  std::unique_ptr<Engine> engine_;
};

CarController* DrivenCar() {
  for (CarController* c : Engine::Current().FindObjectsOfType<CarController>())
    if (c->canControl) return c;
  return nullptr;
}

// Walks (by teleport: the walk itself is not what is measured) to the nearest parked car's
// door trigger and presses the enter key; true once the player holds the wheel.
bool BoardNearestCar(Game& game) {
  GameController* gc = GameController::Instance.get();
  GameObject* player = GameObject::Find("Player");
  if (!gc || !player) return false;
  Vector3 from = player->transform()->position();
  VehicleTrigger* nearest = nullptr;
  float best = Mathf::Infinity;
  for (VehicleTrigger* t : Engine::Current().FindObjectsOfType<VehicleTrigger>()) {
    Vehicle* v = t->vehicle.get();
    if (!v || !dynamic_cast<Car*>(v)) continue;
    // A parked car: not a police car sent after a wanted player, not one of the traffic.
    GameObject* whole = t->transform()->root()->gameObject();
    if (whole->GetComponentInChildren<PoliceCar>(true) ||
        whole->GetComponentInChildren<TrafficCar>(true))
      continue;
    float d = Vector3::Distance(t->transform()->position(), from);
    if (d < best) {
      best = d;
      nearest = t;
    }
  }
  if (!nearest) return false;
  Vector3 door = nearest->transform()->position();
  player->transform()->set_position(Vector3(door.x, door.y + 0.2f, door.z));
  // The trigger shows the enter button once the player stands in it.
  game.FramesUntil([] { return false; }, 0.5);
  Input::PressKey(KeyCode::E);
  return game.FramesUntil([] { return DrivenCar() != nullptr; }, 5.0);
}

// Steers the driven car out of the car park onto the street south of it, then round the blocks
// north of it, keeping to the right-hand side of the road, at town speed, slowing and stopping
// for what is ahead.
class Driver {
 public:
  Driver(const CityLayout& layout, Vector3 start) {
    const CityGrid& g = layout.grid;
    // Out west along the street south of the car park, then clockwise round the two blocks north
    // of the car park's (the street east of the car park has the tank standing on it).
    const float w = g.RoadX(1) + 3, e = g.RoadX(3) - 3, s = g.RoadZ(2) + 3;
    const float n = g.RoadZ(4) - 3, m = g.RoadZ(3) + 3;
    route_ = {{start.x, s}, {w, s}, {w, n}, {e, n}, {e, m}, {w, m}};
  }
  void Steer(CarController* car) {
    Vector3 p = car->transform()->position();
    Vector2 at(p.x, p.z);
    Vector2 target = route_[next_];
    if ((target - at).magnitude() < 10.0f) {
      // The way out of the car park and along the street south of it is driven once.
      next_ = next_ + 1 < route_.size() ? next_ + 1 : 2;
      target = route_[next_];
    }
    Vector3 to(target.x - at.x, 0, target.y - at.y);
    Vector3 fwd = car->transform()->forward();
    fwd.y = 0;
    float angle = Vector3::SignedAngle(fwd, to, Vector3::up());
    TouchInput::SetAxis("Horizontal", Mathf::Clamp(angle / 25.0f, -1.0f, 1.0f));
    // km/h: brisk on the straights, slow into and round the corners.
    float wanted = std::fabs(angle) > 30.0f || (target - at).magnitude() < 30.0f ? 22.0f : 50.0f;
    // Like a driver watching the road: slow behind a car or a walker ahead, stop short of it.
    RaycastHit hit;
    Vector3 eye = p + fwd.normalized() * 2.6f + Vector3::up() * 0.8f;
    if (Physics::Raycast(eye, fwd.normalized(), hit, 6.0f + car->speed * 0.4f,
                         Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore))
      wanted = hit.distance < 6.0f ? 0.0f : std::min(wanted, 15.0f);
    float throttle = car->speed < wanted ? 1.0f : (car->speed > wanted + 8.0f ? -0.6f : 0.0f);
    if (wanted == 0.0f) throttle = car->speed > 1.0f ? -1.0f : 0.0f;
    TouchInput::SetAxis("Vertical", throttle);
  }

 private:
  std::vector<Vector2> route_;
  size_t next_ = 0;
};

void BM_GameplayMinute(benchmark::State& state) {
  const int factor = static_cast<int>(state.range(0));
  Figures& fig = g_figures[factor];
  fig = Figures{};
  const CityLayout& layout = BuiltInCityLayout();
  CityPopulationSettings& population = CityPopulationSettings::Current();
  population.trafficCars = static_cast<int>(layout.trafficCars.size()) * factor;
  population.pedestrians = static_cast<int>(layout.pedestrians.size()) * factor;
  population.parkedCars = static_cast<int>(layout.parked.size()) * factor;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    Game game;
    bool menu = game.FramesUntil([&] { return game.SceneName() == kMainMenuSceneName; }, 15.0);
    if (!menu) {
      state.SkipWithError("the menu never came up");
      return;
    }
    SceneManager::LoadScene(kGamePlaySceneName);
    game.FramesUntil([&] { return game.SceneName() == kGamePlaySceneName; }, 5.0);
    game.FramesUntil([] { return false; }, 0.5);
    fig.loadSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // The timed ad break freezes the game until a button is pressed; it has a benchmark of its
    // own, so it is held off for this minute.
    QXRemoteConfig::Inter_timer_ad = 100000;

    // The police the city may have sent already (at higher populations the traffic knocks down
    // the odd fighter before the player sets off) are sent away, as the remove-police ad does:
    // the minute is a drive round the town, not a chase that ends with the player shot.
    if (PoliceSystem* police = PoliceSystem::Instance.get()) police->RemovePolice();
    fig.drove = BoardNearestCar(game);
    Ref<CarController> car = DrivenCar();
    Driver driver(BuiltInCityLayout(), car ? car->transform()->position() : Vector3());
    if (!car) TouchInput::SetAxis("Vertical", 1.0f);  // on foot: walk
    Ref<GameObject> player = GameObject::Find("Player");
    Vector3 last =
        car ? car->transform()->position() : (player ? player->transform()->position() : Vector3());
    const bool drove = static_cast<bool>(car);

    const int frames = static_cast<int>(kMinute / kFrame);
    const int settled = static_cast<int>(kSettle / kFrame);
    long long allocs0 = 0;
    auto m0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
      if (i == settled) {
        allocs0 = g_allocs.load();
        AllocStacks::Record(true);
      }
      // The car the player holds; one that blew up or was left is not steered.
      if (car && !car->canControl) car = nullptr;
      if (car) driver.Steer(car.get());
      const long long before = g_allocs.load();
      game.Frame();
      if (i >= settled) {
        ++fig.countedFrames;
        fig.allocatingFrames += g_allocs.load() != before ? 1 : 0;
      }
      Vector3 now =
          car ? car->transform()->position() : (player ? player->transform()->position() : last);
      fig.driven += Vector3::Distance(now, last);
      // The player object goes with the scene: a reload (after the player died, say) mid-minute.
      if (!player) fig.sceneRestarted = true;
      if (drove && !car) fig.lostCar = true;
      last = now;
    }
    const long long allocs = g_allocs.load() - allocs0;
    AllocStacks::Record(false);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - m0).count();
    fig.ran = true;
    fig.wallPerSimSecond = wall / kMinute;
    fig.msPerFrame = wall * 1000.0 / frames;
    fig.allocsPerFrame = static_cast<double>(allocs) / (frames - settled);
    AllocStacks::Print(("gameplay " + std::to_string(factor) + "x").c_str(), frames - settled,
                       "frame");
    for (TrafficCar* t : Engine::Current().FindObjectsOfType<TrafficCar>()) {
      ++fig.trafficCars;
      fig.movingTraffic += t->currentSpeed() > 0.5f ? 1 : 0;
    }
    fig.pedestrians = static_cast<int>(Engine::Current().FindObjectsOfType<Pedestrian>().size());
    state.counters["frames"] = frames;
    state.counters["ms_per_frame"] = fig.msPerFrame;
    state.counters["allocs_per_frame"] = fig.allocsPerFrame;
    state.counters["driven_m"] = fig.driven;
    state.counters["traffic"] = fig.trafficCars;
    state.counters["moving_traffic"] = fig.movingTraffic;
    state.counters["pedestrians"] = fig.pedestrians;
    state.counters["navmesh_polys"] = Engine::Current().GetSystem<NavMeshSystem>().polygonCount();
  }
  fig.peakRssMb = PeakRssMb();
  population = CityPopulationSettings{};
}
// The shipped city first: the peak memory after it is the game's own.
BENCHMARK(BM_GameplayMinute)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (int factor : {1, 4, 16}) {
    const Figures& f = g_figures[factor];
    if (!f.ran) continue;
    std::printf(
        "gameplay %dx: %s, %.0f m travelled, %d traffic cars (%d moving), %d pedestrians, "
        "%.3f ms per frame, %.2f allocations per frame (%d of %d frames allocated)%s%s\n",
        factor, f.drove ? "driving" : "on foot", f.driven, f.trafficCars, f.movingTraffic,
        f.pedestrians, f.msPerFrame, f.allocsPerFrame, f.allocatingFrames, f.countedFrames,
        f.lostCar ? "; the car was lost" : "", f.sceneRestarted ? "; the scene restarted" : "");
  }
  const Figures& one = g_figures[1];
  const Figures& four = g_figures[4];
  const Figures& sixteen = g_figures[16];
  if (one.ran) {
    Metric("gameplay_load_s", one.loadSeconds, "s");
    Metric("gameplay_wall_s_per_sim_s", one.wallPerSimSecond, "s");
    Metric("gameplay_ms_per_frame", one.msPerFrame, "ms");
    Metric("gameplay_peak_rss_mb", one.peakRssMb, "MB");
  }
  if (four.ran) {
    Metric("gameplay_allocs_per_frame", four.allocsPerFrame, "allocs");
    Metric("gameplay_allocating_frames", four.allocatingFrames, "frames");
    Metric("gameplay4x_ms_per_frame", four.msPerFrame, "ms");
  }
  if (sixteen.ran) {
    Metric("gameplay16x_ms_per_frame", sixteen.msPerFrame, "ms");
    Metric("gameplay16x_allocs_per_frame", sixteen.allocsPerFrame, "allocs");
    Metric("gameplay16x_peak_rss_mb", sixteen.peakRssMb, "MB");
  }
  return 0;
}
