#include "export/step_touchstone.hpp"

#include "export/number_text.hpp"

namespace velkaro::exports {

std::string stepStateTouchstone(const rf::StepAttenuator& attenuator, const rf::StateFigures& state,
    const std::vector<double>& frequencies, const std::string& commandLine)
{
    std::string text = "! Step attenuator state " + std::to_string(state.code) + " (bit i set when section i is in, " +
        "section 0 at port 1), " + exactNumber(state.lossDb) + " dB\n! written by: " + commandLine + "\n# Hz S RI R " +
        exactNumber(attenuator.ro) + "\n";
    // Version 1 orders a two-port's data 11, 21, 12, 22.
    const rf::WaveMatrix& s = state.waves;
    std::string data(" ");
    data.append(exactNumber(s.s11)).append(" 0 ").append(exactNumber(s.s21)).append(" 0 ");
    data.append(exactNumber(s.s12)).append(" 0 ").append(exactNumber(s.s22)).append(" 0\n");
    for (double frequency : frequencies)
        text += exactNumber(frequency) + data;
    return text;
}

} // namespace velkaro::exports
