/*
 * Holds the simulator's help text as one raw string literal, returned by a single function.
 * Nothing is computed here: option names, defaults and limits, such as port 502 or at most 64 PCS,
 * are typed into the text, so a change to one of them elsewhere has to be repeated here by hand.
 * The options run in groups: addresses and identity, registers and access, firmware reception and
 * status output, faults, pacing of the firmware stream, restart, and last the options about ending
 * the run and printing information.
 */
#include "CommandLine.h"

// Everything between the outer parentheses is returned as it stands: spaces and line breaks form
// the columns, and a comment placed inside would become help text. Quotes and '#' need no
// escaping, but a closing parenthesis directly followed by a double quote would end the literal.
// Some options combine, as the text describes them: with --fault-from 3 and --fault-times 2,
// requests 1 to 3 are answered normally, 4 and 5 get the fault, and 6 onward are normal again.
// With --restart-after-firmware 5,20 the PCS goes down 5 seconds after the whole firmware and
// answers again 20 seconds later.
std::string UsageText() {
    return R"(Usage: kestrel-pcs-sim --address ADDRESSES [options]
A simulated PCS: answers Modbus TCP, takes the access message and receives the firmware stream.
Events are printed on standard output, one JSON object a line, each with "pcs":"<address>".

  --address ADDRESSES       listen address; a list such as 127.0.0.2,127.0.0.5-127.0.0.9
                            simulates a site: one PCS on each address, at most 64
                            (127.0.0.0/8 unless --allow-non-loopback; repeatable)
  --for ADDRESSES OPTION    give the one OPTION that follows (with its value) only to
                            the PCS at ADDRESSES, e.g. --for 127.0.0.3 --fault silent;
                            other options go to every PCS
  --port N                  Modbus port (default 502; 0 picks a free port)
  --allow-non-loopback      allow a listen or update-server address outside 127.0.0.0/8
  --identity TEXT           identity answered from registers 0x0011.. (default MVQ417)
  --identity-for ADDR=TEXT  identity for connections from source ADDR (repeatable)
  --remote on|off           remote mode; when off every write is refused (default on)
  --register ADDR:MIN:MAX   a writable register (repeatable)
  --registers FILE          writable registers, lines "ADDR MIN MAX", '#' comments
                            (without either: registers 4096..4351, each 0..65535)
  --access-code CODE        the 9-character access code (without it every access is refused)
  --update-port N           port of the update server to connect back to (default 6000)
  --no-connect-back         take the access message but never connect back
  --connect-twice           connect back twice
  --keep-firmware PATH      keep the received firmware (connection N>1 in PATH.N)
  --discard                 count the firmware without hashing or keeping it (reports
                            then carry no sha256)
  --report-every N          report the firmware count as soon as each further N bytes
                            have arrived, instead of after each pause in the stream
  --status-text TEXT        status text sent on the firmware connection (repeatable)
  --status-hex HEX          status bytes sent on the firmware connection (repeatable)
  --status-flood N          stream N bytes of text, the digits 0-9 over and over, on
                            each firmware connection as fast as the tool takes them
  --fault MODE              none (the default), silent, close-on-request, wrong-echo,
                            refuse, garbage, late (answer after --fault-delay-ms) or
                            split (send the reply's header, pause --fault-delay-ms,
                            then the rest)
  --fault-from K            answer the first K requests normally, then apply --fault
  --fault-times N           apply --fault to N requests only, then answer normally again
                            (both with silent, close-on-request, garbage, late or split)
  --fault-delay-ms MS       delay of late and split replies (default 3500)
  --garbage-size N          bytes of each garbage reply (default 12)
  --garbage-hex HEX         these bytes as each garbage reply, instead of random ones
  --drop-after N            close the firmware connection after N bytes
  --read-rate N             read the firmware at about N bytes a second
  --pause-after N           stop reading the firmware after N bytes ...
  --pause-ms M              ... for M milliseconds
  --receive-buffer N        receive buffer of each firmware connection, in bytes (the
                            kernel may round it; the firmware_connected event tells)
  --restart-after-firmware SECONDS[,DOWN_SECONDS]
                            SECONDS after a whole firmware has arrived, restart: the
                            Modbus port refuses connections and every connection is
                            reset, for DOWN_SECONDS (default 10; "never": it stays
                            down), then the PCS answers again; "off" (the default):
                            it never restarts
  --firmware-size N         the whole firmware is N bytes: it has arrived once N bytes
                            have come on one connection (without it: once the tool
                            closes a connection that brought something)
  --dump-registers          print the register values at exit
  --lifetime SECONDS        end after this long (default 600)
  --help                    this text
  --version                 print the version and exit
)";
}
