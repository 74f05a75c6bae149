#include "export/step_spice.hpp"

#include "export/number_text.hpp"

namespace velkaro::exports {

namespace {

std::string sectionName(std::size_t i) { return "step_section_" + std::to_string(i); }

// A resistance between two nodes, or a zero-volt source for a short; `tag`
// names the element after its letter.
std::string seriesElement(const std::string& tag, const std::string& from, const std::string& to, double ohm)
{
    if (ohm == 0)
        return "V" + tag + " " + from + " " + to + " 0\n";
    return "R" + tag + " " + from + " " + to + " " + exactNumber(ohm) + "\n";
}

// A pad's resistor is written under its own name ("Rt1"), its letter already R.
std::string tagOf(const std::string& resistorName)
{
    return resistorName.starts_with('R') ? resistorName.substr(1) : resistorName;
}

std::string sectionSubcircuit(const rf::StepSection& section, std::size_t i)
{
    const rf::Pad& pad = section.pad;
    const auto nodeName = [&pad](rf::Node node) -> std::string {
        if (node == rf::reference)
            return "0";
        if (node == pad.port1.plus)
            return "in";
        if (node == pad.port2.plus)
            return "out";
        return pad.nodeNames[node];
    };
    std::string text = "* section " + std::to_string(i) + ": " + std::string(rf::padTitle(pad.type)) + ", " +
        exactNumber(section.stepDb) + " dB\n.subckt " + sectionName(i) + " in out\n";
    for (const rf::Resistor& resistor : pad.resistors)
        if (resistor.ohm < rf::open)
            text += seriesElement(tagOf(resistor.name), nodeName(resistor.from), nodeName(resistor.to), resistor.ohm);
    return text + ".ends " + sectionName(i) + "\n";
}

std::string stateSubcircuit(const rf::StepAttenuator& attenuator, unsigned code)
{
    const std::string name = "step_" + std::to_string(code);
    std::string text = ".subckt " + name + " p1 p2\n";
    const std::size_t n = attenuator.sections.size();
    std::string at = "p1";
    for (std::size_t i = 0; i < n; ++i) {
        const std::string next = i + 1 == n ? std::string("p2") : std::string("j").append(std::to_string(i + 1));
        const std::string tag = std::to_string(i);
        if (code & (1u << i)) {
            text += seriesElement("s" + tag + "a", at, "a" + tag, attenuator.switchOhm);
            text += "X" + tag + " a" + tag + " b" + tag + " " + sectionName(i) + "\n";
            text += seriesElement("s" + tag + "b", "b" + tag, next, attenuator.switchOhm);
        } else {
            text += seriesElement("bypass" + tag, at, next, 2 * attenuator.switchOhm);
        }
        at = next;
    }
    return text + ".ends " + name + "\n";
}

} // namespace

std::string stepSubcircuits(const rf::StepAttenuator& attenuator, const std::string& commandLine)
{
    std::string text = "* Step attenuator between " + exactNumber(attenuator.ro) + " ohm, switches " +
        exactNumber(attenuator.switchOhm) + " ohm each\n* written by: " + commandLine +
        "\n* step_<code>: bit i of the code set when section i is in, section 0 at p1\n";
    for (std::size_t i = 0; i < attenuator.sections.size(); ++i)
        text += sectionSubcircuit(attenuator.sections[i], i);
    for (unsigned code = 0; code < rf::stateCount(attenuator); ++code)
        text += stateSubcircuit(attenuator, code);
    return text;
}

} // namespace velkaro::exports
