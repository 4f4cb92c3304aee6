// The demo's play-through (app/playthrough.input) played by the game program
// itself on the demo data folder tools/demodata makes: a first start with
// the logos, a fresh user folder and the pad's key file, drawn by the Vulkan
// back end (lavapipe where no GPU is, LP_NUM_THREADS=2), headless (SDL's
// dummy video and audio drivers), in a child process of its own, from the
// first work step to "save screen: slot 0 saved". Reported over that run:
// - steps per second (goal 60) and the deviation of each work step's start
//   from the 1/60 s the step before it set (p50, p99 with its goal of 2 ms,
//   max, in ms);
// - the child's peak resident memory (its own rusage);
// - the time of each map change (dmap00 to dmap01, dmap01 back to dmap00:
//   from the step the change is asked for to the first step on the new map
//   with the player made), of the battle's start (from the step the battle
//   is active to its first fighting frame) and of its end (from the step the
//   battle stops running to the first step back on the map with no battle
//   left), each against the time to read the same files' bytes cold (page
//   cache dropped for them) from the data folder in the same run: the
//   files the game opened or read in that window, as inotify on the data
//   folder saw them. An archive read in part counts whole, so the baseline
//   is an upper bound and the ratio a lower one.
// The moments come from the game's own state, sampled by a task of the work
// queue at each step (the same state the input script's anchors wait for);
// the game's log lines are kept, timed, in KW_PLAYTHROUGH_LOG when that
// names a file. A phase the run did not reach is left out of the counters
// and named on standard error.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/program.h"
#include "battle/core/battle_system.h"
#include "bench/demo_data_folder.h"
#include "battle/core/main_root.h"
#include "engine/task.h"
#include "engine/thread.h"
#include "field/map/map_change.h"
#include "field/map/scenario.h"
#include "field/object/field_data_manager.h"
#include "gfx/device/front/device.h"

namespace {

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// One work step as the sampling task saw it.
enum : uint32_t {
  kChangeAsked = 1,     // a map change asked for, or its task running
  kOnMap = 2,           // no change pending, the player made
  kBattleActive = 4,    // the battle system active, or its root alive
  kBattleFighting = 8,  // the battle running with its start-up finished
  kLoadBusy = 16,       // the load-busy mark of the task system set
  kNpcPackLoading = 32  // the field's NPC pack loading
};
struct Sample {
  int64_t ns;
  uint32_t bits;
  int32_t map;         // 0 dmap00, 1 dmap01, -1 another or none
  int32_t changeStep;  // the map change task's step while it runs, else -1
  uint32_t presents;   // frames the device front end has presented
};

std::mutex gLock;
std::vector<Sample> gSamples;
std::atomic<int64_t> gLastSampleNs{0};

void SampleStep(TaskHandle) {
  Sample s{NowNs(), 0, -1, IsMapChangeTaskAlive() ? GetMapChangeStep() : -1, GfxGetPresentCount()};
  if (IsLoadBusy()) s.bits |= kLoadBusy;
  if (IsNpcPackLoading()) s.bits |= kNpcPackLoading;
  if (IsMapChangeRequested() || IsMapChangeTaskAlive()) s.bits |= kChangeAsked;
  const char* map = GetCurrentMapName();
  if (!(s.bits & kChangeAsked) && GetPlayerCharaHandle() != 0 && map) s.bits |= kOnMap;
  if (map && std::strcmp(map, "dmap00") == 0) s.map = 0;
  if (map && std::strcmp(map, "dmap01") == 0) s.map = 1;
  const BTL::CBtlMainRoot* root = BTL::GetBtlMainRoot();
  if (root || BTL::IsBattleActive()) s.bits |= kBattleActive;
  if (root && root->IsBattleRunning() && root->IsStartUpFinished()) s.bits |= kBattleFighting;
  std::lock_guard<std::mutex> g(gLock);
  if (gSamples.size() < 1000000) gSamples.push_back(s);
  gLastSampleNs.store(s.ns);
}

// The child's watcher: makes the sampling task once the work steps have
// begun (again should the game's task clear-outs take it), and, once the
// parent writes to `control`, writes the samples to `out` and asks the game
// to quit as SIGTERM asks it.
void Watch(int control, std::string out) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (TaskQueueGetFrameCount(1) == 0 && std::chrono::steady_clock::now() < giveUp) ThreadSleep(10);
  TaskHandle h = 0;
  if (TaskQueueGetFrameCount(1) > 0) TaskCreate(&h, 1, SampleStep, 255, nullptr, "TaskWorkPlayThroughSample");
  for (;;) {
    pollfd p{control, POLLIN, 0};
    if (poll(&p, 1, 200) == 1) break;
    if (!TaskIsAlive(&h) && TaskQueueGetFrameCount(1) > 0)
      TaskCreate(&h, 1, SampleStep, 255, nullptr, "TaskWorkPlayThroughSample");
  }
  {
    std::lock_guard<std::mutex> g(gLock);
    if (FILE* f = std::fopen(out.c_str(), "wb")) {
      std::fwrite(gSamples.data(), sizeof(Sample), gSamples.size(), f);
      std::fclose(f);
    }
  }
  (void)!write(control, "k", 1);
  kill(getpid(), SIGTERM);
}

[[noreturn]] void RunChild(const std::string& folder, int control, int log) {
  if (chdir(folder.c_str()) != 0) _exit(3);
  dup2(log, 2);
  close(log);
  const int null = open("/dev/null", O_WRONLY);
  if (null >= 0) dup2(null, 1);
  setenv("HOME", folder.c_str(), 1);
  setenv("XDG_DATA_HOME", (folder + "/user").c_str(), 1);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("KW_D3D11_BACKEND", "vulkan", 1);
  setenv("LP_NUM_THREADS", "2", 1);
  std::thread watch(Watch, control, folder + "/samples.bin");
  char program[] = "zandu", option[] = "--input-script";
  std::string script = KW_PLAYTHROUGH_INPUT;
  char* argv[] = {program, option, script.data(), nullptr};
  const int code = RunProgram(3, argv);
  watch.join();
  std::fflush(nullptr);
  _exit(code);
}

// The settings and key file the end-to-end play-through starts with.
bool WriteUserFiles(const std::string& folder) {
  const std::string dir = folder + "/user/KOTEMI RUVAL Entertainment/Zandu of Quorvane";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return false;
  std::ofstream settings(dir + "/settings.ini", std::ios::binary);
  settings << "vsync=1\r\nresX=800\r\nresY=600\r\nwindowMode=0\r\nantialiasing=0\r\nshadow=0\r\ndrawDist=1\r\n"
              "anisotropic=0\r\nlod=1\r\n";
  std::ofstream keys(dir + "/ZanduOfQuorvaneKeys.ini", std::ios::binary);
  keys << "[PlayerSettings]\r\nPlayer1 = 2\r\nPlayer2 = 1\r\n";
  return settings.good() && keys.good();
}

// Every file under `root`, written out and dropped from the page cache.
void DropCache(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return;
  fdatasync(fd);
  posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  close(fd);
}
void DropFolderCache(const std::string& root) {
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file()) DropCache(it->path().string());
}

// Seconds to read the files' bytes whole, each dropped from the page cache
// first; `bytes` gets their sum.
double ReadCold(const std::set<std::string>& files, uint64_t* bytes) {
  for (const std::string& f : files) DropCache(f);
  std::vector<char> buffer(1 << 20);
  *bytes = 0;
  const int64_t t0 = NowNs();
  for (const std::string& f : files) {
    const int fd = open(f.c_str(), O_RDONLY);
    if (fd < 0) continue;
    for (ssize_t n; (n = read(fd, buffer.data(), buffer.size())) > 0;) *bytes += uint64_t(n);
    close(fd);
  }
  return double(NowNs() - t0) / 1e9;
}

// The same read with the files left in the page cache.
double ReadWarm(const std::set<std::string>& files) {
  std::vector<char> buffer(1 << 20);
  const int64_t t0 = NowNs();
  for (const std::string& f : files) {
    const int fd = open(f.c_str(), O_RDONLY);
    if (fd < 0) continue;
    while (read(fd, buffer.data(), buffer.size()) > 0) {
    }
    close(fd);
  }
  return double(NowNs() - t0) / 1e9;
}

struct Timed {
  int64_t ns;
  std::string text;
};

// What the parent saw of the run.
struct Run {
  std::vector<Timed> log;    // the game's standard error, line by line
  std::vector<Timed> files;  // files under the data folder opened or read
  std::vector<Sample> samples;
  rusage usage{};
  bool saved = false;
  int status = 0;
};

void ReadLines(int fd, std::string* partial, std::vector<Timed>* out, FILE* keep) {
  char buf[8192];
  const ssize_t n = read(fd, buf, sizeof buf);
  if (n <= 0) return;
  const int64_t now = NowNs();
  partial->append(buf, size_t(n));
  for (size_t at; (at = partial->find('\n')) != std::string::npos;) {
    out->push_back({now, partial->substr(0, at)});
    if (keep) std::fprintf(keep, "%.6f %s\n", double(now) / 1e9, out->back().text.c_str());
    partial->erase(0, at + 1);
  }
}

bool PlayThrough(const std::string& folder, const std::string& data, Run* run) {
  int control[2], log[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, control) != 0 || pipe(log) != 0) return false;
  // The data folder's directories watched for opens and reads.
  const int notify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  std::map<int, std::string> dirs;
  dirs[inotify_add_watch(notify, data.c_str(), IN_OPEN | IN_ACCESS)] = data;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(data, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    if (it->is_directory())
      dirs[inotify_add_watch(notify, it->path().c_str(), IN_OPEN | IN_ACCESS)] = it->path().string();
  // Before this process has started any thread or device: the child starts
  // the game from nothing, as the program does.
  const pid_t pid = fork();
  if (pid == 0) {
    close(control[0]);
    close(log[0]);
    close(notify);
    RunChild(folder, control[1], log[1]);
  }
  close(control[1]);
  close(log[1]);
  const char* keepPath = std::getenv("KW_PLAYTHROUGH_LOG");
  FILE* keep = keepPath && *keepPath ? std::fopen(keepPath, "w") : nullptr;
  std::string partial;
  // Given up at 15 minutes, or 2 minutes after the last anchor reached
  // (the walks stuck).
  const int64_t deadline = NowNs() + int64_t(900) * 1000000000;
  int64_t progress = NowNs();
  int64_t quitAt = -1;
  bool logOpen = true, asked = false;
  while (logOpen) {
    pollfd p[2] = {{log[0], POLLIN, 0}, {notify, POLLIN, 0}};
    poll(p, 2, 100);
    if (p[0].revents) {
      const size_t before = run->log.size();
      ReadLines(log[0], &partial, &run->log, keep);
      if (run->log.size() == before && !(p[0].revents & POLLIN)) logOpen = false;
      for (size_t i = before; i < run->log.size(); ++i) {
        if (run->log[i].text == "zandu: save screen: slot 0 saved") run->saved = true;
        if (run->log[i].text.find(": anchor ") != std::string::npos) progress = run->log[i].ns;
      }
    }
    if (p[1].revents & POLLIN) {
      alignas(inotify_event) char buf[16384];
      const int64_t now = NowNs();
      for (ssize_t n; (n = read(notify, buf, sizeof buf)) > 0;)
        for (char* at = buf; at < buf + n;) {
          const auto* e = reinterpret_cast<const inotify_event*>(at);
          if (e->len > 0 && !(e->mask & IN_ISDIR)) run->files.push_back({now, dirs[e->wd] + "/" + e->name});
          at += sizeof(inotify_event) + e->len;
        }
    }
    // Once saved (a second on, for the save's last work), or at the
    // deadline: the samples asked for, then the game's quit.
    if (quitAt < 0 && (run->saved || NowNs() > deadline || NowNs() > progress + int64_t(120) * 1000000000))
      quitAt = NowNs() + 1000000000;
    if (!asked && quitAt >= 0 && NowNs() > quitAt) {
      (void)!write(control[0], "q", 1);
      asked = true;
    }
    if (asked && NowNs() > quitAt + int64_t(60) * 1000000000) {
      kill(pid, SIGKILL);
      break;
    }
  }
  if (keep) std::fclose(keep);
  close(log[0]);
  close(notify);
  close(control[0]);
  wait4(pid, &run->status, 0, &run->usage);
  std::ifstream in(folder + "/samples.bin", std::ios::binary);
  Sample s;
  while (in.read(reinterpret_cast<char*>(&s), sizeof s)) run->samples.push_back(s);
  return !run->samples.empty();
}

// A stretch of the run from one sampled step to another.
struct Phase {
  const char* name;
  int64_t from = -1, to = -1;
  size_t fromStep = 0, toStep = 0;
};

// The first sample at or after `start` that `want` accepts; samples.size()
// when none.
template <typename F>
size_t Find(const std::vector<Sample>& s, size_t start, F want) {
  for (size_t i = start; i < s.size(); ++i)
    if (want(s[i])) return i;
  return s.size();
}

std::vector<Phase> FindPhases(const std::vector<Sample>& s) {
  auto on = [](int map) { return [map](const Sample& x) { return (x.bits & kOnMap) && x.map == map; }; };
  auto asked = [](const Sample& x) { return (x.bits & kChangeAsked) != 0; };
  std::vector<Phase> phases;
  auto add = [&](const char* name, size_t a, size_t b) {
    Phase p{name};
    if (a < s.size() && b < s.size()) p = Phase{name, s[a].ns, s[b].ns, a, b};
    phases.push_back(p);
  };
  const size_t town = Find(s, 0, on(0));
  const size_t leave = Find(s, town, asked);
  const size_t path = Find(s, leave, on(1));
  add("change_to_dmap01", leave, path);
  const size_t active = Find(s, path, [](const Sample& x) { return (x.bits & kBattleActive) != 0; });
  const size_t fight = Find(s, active, [](const Sample& x) { return (x.bits & kBattleFighting) != 0; });
  add("battle_start", active, fight);
  const size_t over = Find(s, fight, [](const Sample& x) { return !(x.bits & kBattleFighting); });
  const size_t back = Find(s, over, [](const Sample& x) { return !(x.bits & kBattleActive) && (x.bits & kOnMap); });
  add("battle_end", over, back);
  const size_t leavePath = Find(s, back, asked);
  const size_t town2 = Find(s, leavePath, on(0));
  add("change_to_dmap00", leavePath, town2);
  return phases;
}

void BM_PlayThrough(benchmark::State& state) {
  for (auto _ : state) {
    const bench::DemoDataFolder demo("playthrough_bench");
    const std::string& folder = demo.root();
    const std::string& data = demo.data();
    if (!demo.ok() || !WriteUserFiles(folder)) {
      state.SkipWithError(demo.ok() ? "the user folder could not be written" : demo.error());
      return;
    }
    // The game reads its data cold, as the baseline does.
    DropFolderCache(data);
    double load0[3] = {};
    getloadavg(load0, 3);
    Run run;
    const bool ran = PlayThrough(folder, data, &run);
    double load1[3] = {};
    getloadavg(load1, 3);
    if (!ran) {
      state.SkipWithError("the game ran no work step");
      return;
    }
    if (!run.saved) std::fprintf(stderr, "playthrough_bench: the play-through did not reach its save\n");
    if (!WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0)
      std::fprintf(stderr, "playthrough_bench: the game ended with %d\n", run.status);
    // Pacing over the steps from the first to the save (or the last).
    const std::vector<Sample>& s = run.samples;
    size_t last = s.size() - 1;
    for (const Timed& l : run.log)
      if (l.text == "zandu: save screen: slot 0 saved") {
        while (last > 0 && s[last].ns > l.ns) --last;
        break;
      }
    std::vector<double> dev;
    for (size_t i = 1; i <= last; ++i) dev.push_back(std::fabs(double(s[i].ns - s[i - 1].ns) / 1e6 - 1000.0 / 60.0));
    // The five longest steps, each with the last game line before it.
    std::vector<size_t> longest;
    for (size_t i = 1; i <= last; ++i) longest.push_back(i);
    std::sort(longest.begin(), longest.end(),
              [&](size_t a, size_t b) { return s[a].ns - s[a - 1].ns > s[b].ns - s[b - 1].ns; });
    for (size_t k = 0; k < std::min<size_t>(5, longest.size()); ++k) {
      const size_t i = longest[k];
      const char* before = "";
      for (const Timed& l : run.log)
        if (l.ns <= s[i - 1].ns) before = l.text.c_str();
      std::fprintf(stderr, "playthrough_bench: step %zu at %.2f s took %.1f ms, after \"%s\"\n", i,
                   double(s[i].ns - s[0].ns) / 1e9, double(s[i].ns - s[i - 1].ns) / 1e6, before);
    }
    std::sort(dev.begin(), dev.end());
    if (!dev.empty()) {
      state.counters["steps"] = double(last);
      state.counters["steps_per_s"] = double(last) / (double(s[last].ns - s[0].ns) / 1e9);
      state.counters["presents_per_s"] =
          double(s[last].presents - s[0].presents) / (double(s[last].ns - s[0].ns) / 1e9);
      state.counters["p50_dev_ms"] = dev[dev.size() / 2];
      state.counters["p99_dev_ms"] = dev[dev.size() * 99 / 100];
      state.counters["max_dev_ms"] = dev.back();
      // The steps more than 2 ms off the grid.
      state.counters["late_steps"] = double(dev.end() - std::upper_bound(dev.begin(), dev.end(), 2.0));
    }
    state.counters["peak_rss_mb"] = double(run.usage.ru_maxrss) / 1024.0;
    state.counters["load_avg_1m_start"] = load0[0];
    state.counters["load_avg_1m_end"] = load1[0];
    state.counters["saved"] = run.saved ? 1 : 0;
    for (const Phase& p : FindPhases(s)) {
      if (p.from < 0) {
        std::fprintf(stderr, "playthrough_bench: %s not reached\n", p.name);
        continue;
      }
      std::set<std::string> files;
      // The music streams (stream/) are read a block at a time all through
      // play, not by the phase: left out.
      for (const Timed& f : run.files)
        if (f.ns >= p.from && f.ns <= p.to && f.text.compare(0, data.size() + 8, data + "/stream/") != 0)
          files.insert(f.text);
      uint64_t bytes = 0;
      const double cold = ReadCold(files, &bytes);
      // The same read again, from the page cache: shows the drop took.
      const double warm = ReadWarm(files);
      const double seconds = double(p.to - p.from) / 1e9;
      const std::string n = p.name;
      state.counters[n + "_s"] = seconds;
      state.counters[n + "_steps"] = double(p.toStep - p.fromStep);
      state.counters[n + "_files"] = double(files.size());
      state.counters[n + "_file_kb"] = double(bytes) / 1024.0;
      state.counters[n + "_read_ms"] = cold * 1e3;
      state.counters[n + "_warm_read_ms"] = warm * 1e3;
      state.counters[n + "_ratio"] = cold > 0 ? seconds / cold : 0;
      std::fprintf(
          stderr,
          "playthrough_bench: %s: %.3f s, %zu steps; %zu files, %llu bytes read cold in %.3f ms (warm %.3f ms):",
          p.name, seconds, p.toStep - p.fromStep, files.size(), (unsigned long long)bytes, cold * 1e3, warm * 1e3);
      for (const std::string& f : files) std::fprintf(stderr, " %s", f.substr(data.size() + 1).c_str());
      std::fprintf(stderr, "\n");
      // Where the phase's steps went: the map change task's step (-1 none),
      // with how many of them had the load-busy mark or the NPC pack loading.
      std::map<int32_t, std::array<int, 3>> where;
      for (size_t i = p.fromStep; i < p.toStep; ++i) {
        std::array<int, 3>& w = where[s[i].changeStep];
        ++w[0];
        w[1] += (s[i].bits & kLoadBusy) ? 1 : 0;
        w[2] += (s[i].bits & kNpcPackLoading) ? 1 : 0;
      }
      std::fprintf(stderr,
                   "playthrough_bench: %s: %u frames presented; steps by change step (steps/load busy/NPC pack):",
                   p.name, s[p.toStep].presents - s[p.fromStep].presents);
      for (const auto& [step, w] : where) std::fprintf(stderr, " %d: %d/%d/%d", step, w[0], w[1], w[2]);
      std::fprintf(stderr, "\n");
    }
  }
}
// First and alone, so that the child is forked from a process with no
// device or game thread yet.
BENCHMARK(BM_PlayThrough)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
