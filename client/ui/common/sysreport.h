#pragma once
// Queries about the user's computer for the regional system report: memory,
// processor name, system version text, screen mode and input method. Each
// answers 1 on success and 0 on failure, leaving its outputs unchanged on
// failure; a failing query never ends the report.
#include <cstdint>
#include <string>

// Memory load in percent, available and total physical memory in MiB.
int GetMemoryStatus(std::uint16_t& loadPercent, std::uint16_t& availableMiB, std::uint16_t& totalMiB);
// The processor's name with every blank and apostrophe taken out.
int GetProcessorName(std::u16string& name);
// The system's name, its word size and the kernel's release as
// "<name> 64-bit (build <release>)"; 0 with "Unknown Windows version" when
// the system cannot be told.
int GetWindowsVersionText(std::u16string& text);
// Width, height and bits per pixel of the screen; always 1.
int GetScreenMode(std::uint16_t& width, std::uint16_t& height, std::uint16_t& bitsPerPixel);
// The display driver: its provider, description and version texts (the GL
// driver's vendor, renderer and version; no driver date is told, so that
// output stays as it was) and the video memory in MiB. 0 when no driver
// answers; 0 with the texts filled when the video memory cannot be told.
int GetDisplayDriverInfo(std::u16string& provider, std::u16string& description, std::u16string& version,
                         std::u16string& date, std::uint16_t& videoMemoryMiB);
// The desktop's input method; 0 when it hands none.
int GetImeFileName(std::u16string& name);

// One log line of everything the queries tell (those that fail are left
// out).
std::string SystemReportLine();
