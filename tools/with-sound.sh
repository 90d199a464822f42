#!/usr/bin/env bash
# Runs a command with a sound server and a speech dispatcher of its own, on a machine with no
# sound card: PulseAudio with a null sink, whose monitor records what is played. Nothing of a
# desktop it is started from is touched: the dispatcher the program starts and the sound server
# live in a folder of their own, and both are ended afterwards. Exits 77 (skipped) only when
# speech cannot be had on this machine at all.
# The command sees KORVANEL_SOUND_MONITOR, the source to record.
set -euo pipefail

missing=()
for tool in pulseaudio parec pactl sox speech-dispatcher; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
plugins=(/usr/lib/*/qt6/plugins/texttospeech/libqtexttospeech_speechd.so)
[[ -e "${plugins[0]}" ]] || missing+=("Qt's speech-dispatcher plugin")
if [[ ${#missing[@]} -ne 0 ]]; then
    echo "SKIP: no speech on this machine (missing: ${missing[*]})"
    exit 77
fi

place=$(mktemp -d)
pulse_pid=""
finish()
{
    # The dispatcher the program started, found by the pid file in our own folder only.
    for pidfile in "$place"/run/speech-dispatcher/pid/*.pid; do
        [[ -f "$pidfile" ]] && kill "$(cat "$pidfile")" 2>/dev/null || true
    done
    if [[ -n "$pulse_pid" ]]; then
        kill "$pulse_pid" 2>/dev/null || true
        wait "$pulse_pid" 2>/dev/null || true
    fi
    rm -rf "$place"
}
trap finish EXIT

mkdir -p "$place/home" "$place/run"
chmod 700 "$place/run"
export HOME=$place/home XDG_RUNTIME_DIR=$place/run XDG_CONFIG_HOME=$place/home/.config
export PULSE_SERVER=unix:$place/run/pulse.sock
# --system=false with no session: as root too (PulseAudio only warns then).
pulseaudio --daemonize=no --exit-idle-time=-1 --system=false -n --disable-shm=yes \
    --load="module-native-protocol-unix socket=$place/run/pulse.sock auth-anonymous=1" \
    --load="module-null-sink sink_name=korvanel_null rate=48000" --log-target=file:"$place/pulse.log" &
pulse_pid=$!
for _ in $(seq 100); do
    pactl info >/dev/null 2>&1 && break
    kill -0 "$pulse_pid" 2>/dev/null || break
    sleep 0.1
done
if ! pactl info >/dev/null 2>&1; then
    echo "FAIL: the sound server did not start:"
    cat "$place/pulse.log"
    exit 1
fi
pactl set-default-sink korvanel_null
export KORVANEL_SOUND_MONITOR=korvanel_null.monitor
status=0
"$@" || status=$?
exit $status
