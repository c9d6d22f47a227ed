# shellcheck shell=bash
# Sourced by run-with-session-bus.sh and scripts/try-as-user.sh.
# write_private_bus_config DIR: writes DIR/session.conf, a session bus listening in DIR that names no service
# folders, so D-Bus never starts an installed service (a notification daemon started that way dies without a
# display); only what the caller starts is on the bus.
write_private_bus_config() {
    cat >"$1/session.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:dir=$1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
}
