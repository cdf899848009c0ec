// Reading documents a user may hand us: one object of many distinct keys and
// a long array, each at growing sizes, so that the fitted complexity shows
// whether parsing stays linear in the text.

#include "platform/core/json.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace kestrova::platform;

namespace {

std::string objectOfDistinctKeys(int64_t keys) {
    std::string text = "{";
    for (int64_t i = 0; i < keys; ++i) {
        if (i > 0) text += ',';
        text += "\"key" + std::to_string(i) + "\":" + std::to_string(i);
    }
    return text + "}";
}

std::string arrayOfNumbers(int64_t count) {
    std::string text = "[";
    for (int64_t i = 0; i < count; ++i) {
        if (i > 0) text += ',';
        text += std::to_string(i) + ".5";
    }
    return text + "]";
}

void parseAndWrite(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        const Json value = parseJson(text);
        benchmark::DoNotOptimize(writeJson(value, JsonKeyOrder::sorted));
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void ObjectOfDistinctKeys(benchmark::State& state) { parseAndWrite(state, objectOfDistinctKeys(state.range(0))); }
void ArrayOfNumbers(benchmark::State& state) { parseAndWrite(state, arrayOfNumbers(state.range(0))); }

}  // namespace

BENCHMARK(ObjectOfDistinctKeys)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity(benchmark::oNLogN);
BENCHMARK(ArrayOfNumbers)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity(benchmark::oN);

BENCHMARK_MAIN();
