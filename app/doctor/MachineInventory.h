#pragma once

class DoctorReport;

// What the machine has for printers: serial ports, USB printer nodes, USB printers sysfs sees
// (with or without a node, and then why not: usblp loaded, bound), parallel ports, and the CUPS
// queues with their device and whether they pass raw bytes. Reads only.
void reportMachineInventory(DoctorReport& report);
