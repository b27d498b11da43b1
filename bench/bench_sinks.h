// A log and a message that discard what they get, for timing the board logic alone.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include "log.h"
#include "message.h"

namespace tileplayer {

class TNullLog final : public TLog {
 public:
  void AppendLine(const std::string& line) override { benchmark::DoNotOptimize(line.data()); }
};

class TNullMessage final : public TMessage {
 public:
  void Show(const std::string&) override {}
};

}  // namespace tileplayer
