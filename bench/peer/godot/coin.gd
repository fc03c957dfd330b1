# A coin: spins and bobs where it lies.
extends Spatial

var rest = Vector3()
var phase = 0.0
var t = 0.0

func _physics_process(_delta):
	t += 1.0 / 60.0
	rotate_y(deg2rad(120.0) / 60.0)
	translation = rest + Vector3(0, 0.15 * sin(t * 2.6 + phase), 0)
