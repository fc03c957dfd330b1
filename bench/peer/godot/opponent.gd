# An opponent: chases the footballer while up; lies 4 s when fallen, then goes back to
# the pool.
extends Spatial

const SLOW = 8.5
const FAST = 9.3

var main
var fallen = false
var lying = 0.0
var current_speed = 0.0
var speed = SLOW

func park():
	visible = false
	fallen = true
	set_physics_process(false)
	$Trigger.monitoring = false
	$Trigger.monitorable = false
	$AnimationPlayer.stop()

func come_up(animated):
	visible = true
	fallen = false
	set_physics_process(true)
	$Trigger.monitoring = true
	$Trigger.monitorable = true
	if animated:
		$AnimationPlayer.play("run")

func fall_down(animated):
	fallen = true
	lying = 0.0
	# A fallen opponent meets no one (as in the game); not while the signal is delivered.
	$Trigger.set_deferred("monitoring", false)
	$Trigger.set_deferred("monitorable", false)
	if animated:
		$AnimationPlayer.play("fall")

func _physics_process(_delta):
	if fallen:
		lying += main.DT
		if lying >= main.FALL_SECONDS:
			main.back_to_pool(self)
		return
	var forward = transform.basis.z
	var di = (main.player_forward - forward).length()
	speed = SLOW if di > 0.5 else FAST
	current_speed += (speed - current_speed) * clamp(main.DT / 0.3, 0.0, 1.0)
	var to_player = (main.player.translation - translation).normalized()
	main.steer(self, to_player, speed, current_speed, 0.03)

func _on_contact(area):
	if fallen:
		return
	var who = area.get_parent()
	if who == main.player:
		main.fall(self)
	elif who.get_script() == get_script() and not who.fallen and main.rules:
		main.fall(who)
		main.fall(self)
		main.score += 2
